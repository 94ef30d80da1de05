/*
 * Runs the registered tests between creating and removing the temporary home, returning their
 * result.
 */
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testsupport::setUpTemporaryHome();
    const int result = RUN_ALL_TESTS();
    testsupport::removeTemporaryHome();
    return result;
}
