#include "CBitmap.h"

#include "CDrawContext.h"
#include "platform/IPlatformBitmap.h"

#include <cmath>

namespace {
int pixelsFor(double size) {
    return std::isfinite(size) && size > 1.0 ? static_cast<int>(std::ceil(size)) : 1;
}
} // namespace

CBitmap::CBitmap(double width, double height)
    : platformBitmap(Toolkit::IPlatformBitmap::create(pixelsFor(width), pixelsFor(height))) {}

CBitmap::CBitmap(std::unique_ptr<Toolkit::IPlatformBitmap> bitmap) : platformBitmap(std::move(bitmap)) {}

CBitmap::~CBitmap() = default;

SharedPointer<CBitmap> CBitmap::createFromPng(const std::string& path) {
    auto bitmap = Toolkit::IPlatformBitmap::createFromPng(path);
    if (!bitmap) return {};
    return owned(new CBitmap(std::move(bitmap)));
}

double CBitmap::getWidth() const {
    return platformBitmap->getWidth() / scaleFactor;
}
double CBitmap::getHeight() const {
    return platformBitmap->getHeight() / scaleFactor;
}
int CBitmap::getPixelWidth() const {
    return platformBitmap->getWidth();
}
int CBitmap::getPixelHeight() const {
    return platformBitmap->getHeight();
}

void CBitmap::setScaleFactor(double factor) {
    if (factor > 0.0 && std::isfinite(factor)) scaleFactor = factor;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha) {
    if (context != nullptr) context->drawBitmap(*this, rect, offset, alpha);
}

bool CBitmap::savePng(const std::string& path) const {
    return platformBitmap->savePng(path);
}
