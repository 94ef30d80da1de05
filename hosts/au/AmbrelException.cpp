#include "AmbrelException.h"

AmbrelException::AmbrelException(const char* text) {
    int n = 0;
    if (text != nullptr)
        for (; n < kMaxMessageLength && text[n] != 0; ++n)
            message[n] = text[n];
    message[n] = 0;
}
