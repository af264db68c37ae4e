// HexManager: the field of hex tiles: builds the grid and keeps the lit tiles by level.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Routine.h"
#include "presentation/Callback.h"

namespace hexpeg {

class Hex;

class HexManager : public platform::Singleton<HexManager> {
public:
    using HexList = std::vector<platform::Ref<Hex>>;

    Callback FinishSetup;                                 // set by the caller before SetupHexes
    platform::PrefabRef hexTemplate;                      // scene; one tile with a Hex
    float hexSize = 1.0f;                                 // scene; scale and grid unit
    int hexesWidth = 0;                                   // scene; columns
    int hexesHeight = 0;                                  // scene; rows
    float xOffset = 0.0f;                                 // scene
    float yOffset = 0.0f;                                 // scene
    int gradientLength = 1;                               // scene; rows of fade, top and bottom
    platform::Color hexColor = platform::Color::White();  // the colour scheme's, else the scene's
    std::array<HexList, 5> litHexes;                      // entry k: the tiles now at level k + 1

    /// Starts the grid in hexColor and new empty lit lists. Virtual so tests can stand in.
    virtual void SetupHexes();
    /// One column per frame, then the Hex score's first value and FinishSetup.
    platform::Routine GenerateHexesRoutine();
    /// Moves the tile into the list of level hexPoints (1 to 5).
    void AddHexToLitList(int hexPoints, Hex& hexToAdd);
    /// Empties the five lists.
    void ResetLitHexes();
    /// Tints the tiles built so far in hexColor, each keeping its alpha (edge fade, lit level);
    /// columns still to come take hexColor as they are built. Tiles and lists stay as they are.
    void RepaintHexes();

private:
    platform::WaitForEndOfFrame endOfFrame;                            // reused every column
    std::vector<platform::Ref<platform::SpriteRenderer>> tileSprites;  // every tile's, as built
};

}  // namespace hexpeg
