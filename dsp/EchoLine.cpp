#include "EchoLine.h"

void EchoLine::setDepth(float depth, float divisionsNorm) {
    h = static_cast<float>(static_cast<double>(depth * 0.5f) * 0.95);
    oneMinusH = 1.0f - h;
    divisions = static_cast<int>(divisionsNorm * 5.0f + 0.5f) + 1;
    inverseDivisions = 1.0 / divisions;
    modulated = h != 0.0f || bendDepth != 0.0;
}
