// HexManager: the field of hex tiles. For now the tint and the entry point of the grid.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Singleton.h"

namespace hexpeg {

class HexManager : public platform::Singleton<HexManager> {
public:
    platform::Color hexColor = platform::Color::White();  // the colour scheme's, else the scene's

    /// Generates the grid in hexColor. Virtual so tests can stand in for it.
    virtual void SetupHexes();
};

}  // namespace hexpeg
