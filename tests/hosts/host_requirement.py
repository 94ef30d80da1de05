"""What a real-host check does when its host (or a tool it drives the host with) is missing.

By hand and in builds of their own the check is skipped (exit status 77, CTest's skip code). The test
command (scripts/test.sh) installs every host and sets CALVANE_REQUIRE_REAL_HOSTS=1: then a missing host
is a failure, so a check can never pass there by not running.
"""
import os

SKIP = 77


def required():
    return os.environ.get("CALVANE_REQUIRE_REAL_HOSTS") == "1"


def host_missing(message):
    """Prints why and gives the exit status: 77, or 1 when every real host is required."""
    if required():
        print("FAIL: %s, and this run requires every real host (CALVANE_REQUIRE_REAL_HOSTS=1; scripts/deps.sh "
              "test installs them)" % message)
        return 1
    print("%s: skipped" % message)
    return SKIP
