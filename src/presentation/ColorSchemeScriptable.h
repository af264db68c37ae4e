// ColorSchemeScriptable: the six colours of one colour scheme, a data asset.
#pragma once

#include "platform/core/Math.h"

namespace hexpeg {

struct ColorSchemeScriptable {
    platform::Color lightColor;          // the light background pattern
    platform::Color darkColor;           // the dark background pattern
    platform::Color baseColor;           // the camera background and the bottom waters
    platform::Color waterLineColor;      // the bottom water lines
    platform::Color waterGradientColor;  // rgb only: each gradient keeps its own alpha
    platform::Color hexColor;            // the hex grid's tint, copied whole
};

}  // namespace hexpeg
