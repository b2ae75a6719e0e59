#pragma once

#include "addons/effects/framework/JGeometry.h"

#include <cstdint>

// The back-end of a bitmap.
class JBitmapImp {
public:
    virtual ~JBitmapImp();
    virtual std::int32_t getId() const = 0;
    virtual std::int32_t getWidth() const = 0;
    virtual std::int32_t getHeight() const = 0;
};

// An image known by number. Owns its back-end, which may be null (a bitmap
// whose name is missing): it then draws nothing and measures 0 x 0.
class JBitmap {
public:
    explicit JBitmap(JBitmapImp* imp);
    virtual ~JBitmap();
    JBitmap(const JBitmap&) = delete;
    JBitmap& operator=(const JBitmap&) = delete;

    virtual JBitmapImp* getImp() const;
    // Also sets the key flag.
    virtual void setTransparentColour(const JColour& colour);
    virtual JColour getTransparentColour() const;
    virtual void setTransparent(bool keyed);
    virtual bool hasTransparentColour() const;
    // 0 without a back-end.
    virtual std::int32_t getId() const;
    virtual std::int32_t getWidth() const;
    virtual std::int32_t getHeight() const;

private:
    JBitmapImp* m_imp;
    JColour m_key;
    bool m_keyed = false;
};
