// AudioManager: every sound effect. For now the reset of the bubble hits' rising pitch.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace hexpeg {

class AudioManager : public platform::Singleton<AudioManager> {
public:
    platform::Ref<platform::AudioSource> pegsSource;  // scene; bubble hits at the combo pitch
    int pegCombo = 0;                                 // bubble hits since the last reset

    /// pegCombo = 0 and the pegs source back to pitch 1.
    void ResetPegCombo();

    // Stand-ins: the peg sounds come with the sound effects; until then these play nothing.
    // Virtual so tests can listen for them.
    /// A metal (or wood) peg hit at the ball's speed, units/s.
    virtual void PlayMetalHit(float ballVelocity);
    /// A touch on a peg that is already lit.
    virtual void PlayLitPegHit();
    /// A bubble peg lighting, or popping in.
    virtual void PlayBubbleHit();
    /// An octo peg bursting.
    virtual void PlaySquish();
    /// A hex lighting, or a peg leaving, at a strength.
    virtual void PlayHexLit(float strength);

    // Stand-ins for the shot's sounds, for the same reason: these play nothing yet.
    /// The cannon firing.
    virtual void PlayCannonShoot();
    /// The ball striking the barrel's rim at its speed, units/s.
    virtual void PlayBarrelHit(float ballVelocity);
    /// The ball falling into the water.
    virtual void PlaySplash();
};

}  // namespace hexpeg
