// HomeScreenManager: the whole home screen: the splash, the play button that opens the
// tournament lobby, the scrolling sky, settings with the sound and music switches and the
// terms and privacy texts, the tutorial over the home screen, and the back key.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/QuadRenderer.h"
#include "platform/time/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/ITutorial.h"
#include "presentation/PlayerOptions.h"
#include "screens/LegalPanel.h"

namespace hexpeg {

/// One per home scene; the scene binds each control to its operation. The open tutorial is
/// known only by the tutorial button refusing touches.
class HomeScreenManager : public platform::Component {
public:
    platform::Ref<platform::Transform> splashTransform;        ///< scene; the splash logo
    platform::Ref<platform::Image> splashImage;                ///< scene; its alpha is animated
    platform::Ref<platform::Image> splashTitleImage;           ///< scene; the name, with the logo
    platform::Ref<platform::CanvasGroup> splashCanvasGroup;    ///< scene; blocks input while up
    platform::Ref<platform::CanvasGroup> canvasGroup;          ///< scene; the home controls
    platform::Ref<platform::Transform> playButtonTrans;        ///< scene
    platform::Ref<platform::QuadRenderer> skyboxRend;          ///< scene; a repeating texture
    platform::Ref<platform::Image> fade;                       ///< scene; full-screen cover
    platform::Ref<platform::Image> soundImage;                 ///< scene
    platform::Ref<platform::Image> blockSoundImage;            ///< scene
    platform::Ref<platform::Image> musicImage;                 ///< scene
    platform::Ref<platform::Image> blockMusicImage;            ///< scene
    platform::Ref<platform::Image> tutorialButtonImage;        ///< scene
    platform::Ref<platform::AudioSource> bgmSource;            ///< scene; music
    platform::Ref<platform::AudioSource> fixedPitchSource;     ///< scene; the AudioManager's
    platform::Ref<platform::AudioSource> variablePitchSource;  ///< scene; the AudioManager's
    platform::Ref<platform::AudioSource> pegsPitchSource;      ///< scene; the AudioManager's
    platform::Ref<platform::AudioSource> hexesPitchSource;     ///< scene; the AudioManager's

private:
    // The sky renderer's own material; valid while skyboxRend is.
    platform::Material* skyboxMaterial = nullptr;

public:
    platform::Ref<platform::CanvasGroup> settingsCanvasGroup;  ///< scene; the settings panel
    platform::Ref<platform::Text> versionText;                 ///< scene; in the settings panel
    platform::PrefabRef tutorialTemplate;                      ///< scene; the tutorial overlay
    platform::Ref<LegalPanel> legalPanel;                      ///< scene; terms and privacy

    /// One of the feel and access switches on the settings panel.
    struct OptionSwitch {
        PlayerOption option = PlayerOption::Vibration;
        platform::Ref<platform::Image> icon;
        platform::Ref<platform::Image> block;  // the off mark
    };
    std::vector<OptionSwitch> optionSwitches;  ///< scene; in the panel's order

    /// Shrinks the play button, fades to opaque, then opens the tournament lobby.
    void PlayButtonAction();
    /// Flips sound effects on or off.
    void ToggleSound();
    /// Flips music on or off.
    void ToggleMusic();
    /// Flips one of the feel and access switches, stored at once.
    void ToggleOption(PlayerOption option);
    /// Shows the settings panel with the version string.
    void OpenSettings();
    /// Hides the settings panel.
    void CloseSettings();
    /// The terms of use in the game's own panel.
    void OpenTermsOfUse();
    /// The privacy policy in the game's own panel.
    void OpenPrivacyPolicy();
    /// The tutorial over the home screen.
    void OpenTutorial();

    /// The play button hidden, the splash started (on the first home screen of a launch; later
    /// ones go straight to the play button), the stored switches shown.
    void Awake() override;
    /// The sky scrolls a step.
    void FixedUpdate() override;
    /// A touch skips the splash; the back key.
    void Update() override;

    /// The sky's per-step scroll, in repetitions of its texture.
    static constexpr float kSkyScroll = 0.0005f;
    /// Real seconds of blank screen before the splash logo pops in.
    static constexpr float kSplashDelay = 0.2f;
    /// Real seconds a skipped splash takes to clear.
    static constexpr float kSkipFade = 0.2f;

private:
    void TurnSoundON();
    void TurnSoundOFF();
    void TurnMusicON();
    void TurnMusicOFF();
    platform::Routine AnimateSplash();
    platform::Routine AnimateHome();
    void FadeSplashImages(float alpha, platform::Ease ease);
    void EndSplash(float fade);
    void SkipSplash();
    void HideSplash();
    void FadeOutThen(std::function<void()> done);
    void ShowSwitch(platform::Image* icon, platform::Image* block, bool on);

    bool soundOn = true;
    bool musicOn = true;
    platform::Tween settingsTween;
    platform::RoutineHandle splashRoutine;      // set while the splash runs
    std::vector<platform::Tween> splashTweens;  // the logo's, killed by a skip
    platform::Ref<ITutorial> openTutorial;      // the overlay the tutorial button opened
};

}  // namespace hexpeg
