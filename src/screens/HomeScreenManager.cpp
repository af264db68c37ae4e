/*
 * Runs the home scene from the launch splash to the handover to the tournament lobby. Awake starts
 * either the splash routine or, on later visits, the home routine alone, and both paths end with
 * the play button popping up. Update polls touches and the back key, and tells what is open by
 * whether a canvas group or the tutorial button still takes touches, so those flags are state as
 * much as input settings. The sound and music switches store their setting at once and change the
 * volume of the audio sources directly.
 */
#include "screens/HomeScreenManager.h"

#include "match/VontraManager.h"
#include "platform/app/Settings.h"
#include "platform/app/System.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/input/Input.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

namespace {

constexpr float kOffAlpha = 0.5f;
constexpr float kSwitchFade = 0.2f;
constexpr float kHexVolume = 0.2f;  // the hex source is kept quieter than the others
// Degrees the splash logo is turned by while scaled to nothing, so that it swings upright as it
// grows.
constexpr float kHiddenAngle = -30.0f;

// Sets both flags together: TakesTouches reads only blocksRaycasts, so the two must not drift
// apart.
void TakeTouches(CanvasGroup* group, bool take) {
    if (!group) return;
    group->interactable = take;
    group->blocksRaycasts = take;
}

bool TakesTouches(const CanvasGroup* group) {
    return group && group->blocksRaycasts;
}

// The splash belongs to a launch, not to every visit of the home screen.
struct LaunchState {
    bool splashShown = false;
};

void PlaySplash() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySplash();
}

}  // namespace

// Both routines wait before they show anything, so the rest of the setup here is done before the
// logo or the play button appears.
void HomeScreenManager::Awake() {
    if (Transform* play = playButtonTrans.get()) play->SetLocalScale({0, 0, 0});
    // Kept as an engine service rather than a member, so the flag outlives this component and a
    // later home screen finds it set.
    LaunchState& launch = Engine::Get().Service<LaunchState>();
    if (!launch.splashShown) {
        launch.splashShown = true;
        splashRoutine = StartRoutine(AnimateSplash());
    } else {
        // No routine fades the cover on this path, so it has to go at once.
        HideSplash();
        StartRoutine(AnimateHome());
    }
    if (QuadRenderer* sky = skyboxRend.get()) skyboxMaterial = &sky->material();

    // A missing key means on, and it stays missing: only a switch writes it.
    if (Settings::HasKey("SoundOn")) {
        // A stored 1 leaves the four volumes as the scene set them; any other stored value
        // silences them.
        soundOn = Settings::GetInt("SoundOn") == 1;
        ShowSwitch(soundImage.get(), blockSoundImage.get(), soundOn);
        if (!soundOn)
            for (AudioSource* s : {fixedPitchSource.get(), variablePitchSource.get(),
                                   pegsPitchSource.get(), hexesPitchSource.get()})
                if (s) s->SetVolume(0.0f);
    }
    if (Settings::HasKey("MusicOn")) {
        musicOn = Settings::GetInt("MusicOn") == 1;
        ShowSwitch(musicImage.get(), blockMusicImage.get(), musicOn);
        if (AudioSource* music = bgmSource.get()) music->SetVolume(musicOn ? 1.0f : 0.0f);
    }
    for (const OptionSwitch& s : optionSwitches)
        ShowSwitch(s.icon.get(), s.block.get(), PlayerOptions::IsOn(s.option));
}

void HomeScreenManager::FixedUpdate() {
    if (!skyboxRend || !skyboxMaterial) return;
    // Each step adds 0.0005 of a repetition, so the picture comes round after 2000 steps. The
    // offset is not wrapped here and relies on the texture repeating.
    skyboxMaterial->mainTextureOffset = {skyboxMaterial->mainTextureOffset.x + kSkyScroll, 0.0f};
}

void HomeScreenManager::Update() {
    // EndSplash clears splashRoutine, so touches during the closing fade do not start a second
    // skip.
    if (splashRoutine && TakesTouches(splashCanvasGroup.get()))
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::GetTouch(i).phase == TouchPhase::Began) {
                SkipSplash();
                break;
            }
    // The back key works from the top layer down: platform screens, tutorial, legal text,
    // settings, splash. It quits only when none of them is up, and each press deals with one
    // layer.
    if (!Input::GetKeyDown(Key::Escape)) return;
    // While the platform's own screens cover the home screen, the key is theirs.
    if (TournamentPlatform::screen() != TournamentPlatform::Screen::Closed) return;

    const Image* tutorialButton = tutorialButtonImage.get();
    if (tutorialButton && !tutorialButton->raycastTarget) {
        if (ITutorial* tutorial = openTutorial.get()) {
            tutorial->CloseTutorial();
        } else if (Image* button = tutorialButtonImage.get()) {
            button->raycastTarget = true;  // the overlay is gone: nothing left to close
        }
        // Returns even when only the button was restored, so that press does not go on to quit the
        // game.
        return;
    }
    // The terms or privacy text lies over the settings panel it was opened from.
    if (LegalPanel* panel = legalPanel.get(); panel && panel->IsOpen()) {
        panel->Close();
        return;
    }
    if (TakesTouches(settingsCanvasGroup.get())) {
        CloseSettings();
        return;
    }
    // A cover that is still fading counts as up, so a press just after a skip does not quit.
    if (TakesTouches(splashCanvasGroup.get())) return;
    FadeOutThen([] { System::Quit(); });
}

void HomeScreenManager::PlayButtonAction() {
    // The controls go dead first, so a second press cannot start another departure. The shrink
    // takes 0.15 s and the fade 0.2 s, so the lobby opens after about 0.35 s.
    TakeTouches(canvasGroup.get(), false);
    PlaySplash();
    Transform* play = playButtonTrans.get();
    Ref<HomeScreenManager> self(this);
    auto leave = [self] {
        if (!self) return;
        // The lobby brings its own music: this one bows out with the picture.
        if (AudioSource* music = self->bgmSource.get()) {
            Ref<AudioSource> source(music);
            // Runs beside the cover's fade over the same 0.2 s, and leaves the stored MusicOn
            // setting alone.
            Tweens::Value(self->entity(), music->volume(), 0.0f, 0.2f, [source](float v) {
                if (AudioSource* s = source.get()) s->SetVolume(v);
            }).SetUpdate(true);
        }
        self->FadeOutThen([] {
            if (VontraManager* vontra = VontraManager::Instance()) vontra->LaunchVontra();
        });
    };
    // Without a play button there is no tween whose end could start the departure.
    if (!play) {
        leave();
        return;
    }
    Tweens::Scale(*play, 0.0f, 0.15f).SetEase(Ease::InBack).SetUpdate(true).OnComplete(leave);
}

void HomeScreenManager::ToggleSound() {
    if (soundOn) {
        // The picture changes before TurnSoundOFF or TurnSoundON flips soundOn, so the value
        // passed is the state to come.
        ShowSwitch(soundImage.get(), blockSoundImage.get(), false);
        TurnSoundOFF();
    } else {
        ShowSwitch(soundImage.get(), blockSoundImage.get(), true);
        TurnSoundON();
    }
}

void HomeScreenManager::ToggleOption(PlayerOption option) {
    // Reads the state from PlayerOptions instead of keeping a copy here, so there is nothing to
    // hold in step.
    const bool on = !PlayerOptions::IsOn(option);
    PlayerOptions::SetOn(option, on);
    for (const OptionSwitch& s : optionSwitches)
        if (s.option == option) ShowSwitch(s.icon.get(), s.block.get(), on);
}

void HomeScreenManager::ToggleMusic() {
    if (musicOn) {
        ShowSwitch(musicImage.get(), blockMusicImage.get(), false);
        TurnMusicOFF();
    } else {
        ShowSwitch(musicImage.get(), blockMusicImage.get(), true);
        TurnMusicON();
    }
}

void HomeScreenManager::OpenSettings() {
    CanvasGroup* settings = settingsCanvasGroup.get();
    if (!settings) return;
    // Touches are taken before the fade has finished, so the back key can close the panel from its
    // first frame.
    TakeTouches(settings, true);
    settingsTween.Kill();  // a close still fading would shut the panel again when it ends
    settingsTween = Tweens::Alpha(*settings, 1.0f, 0.2f).SetUpdate(true);
    if (Text* version = versionText.get()) version->SetText(System::VersionString());
}

void HomeScreenManager::CloseSettings() {
    CanvasGroup* settings = settingsCanvasGroup.get();
    if (!settings) return;
    Ref<CanvasGroup> group(settings);
    Ref<Image> tutorialButton = tutorialButtonImage;
    settingsTween.Kill();
    settingsTween =
        Tweens::Alpha(*settings, 0.0f, 0.2f).SetUpdate(true).OnComplete([group, tutorialButton] {
            // Until the fade ends the panel still shields the controls under it, and the back key
            // still counts it as open.
            TakeTouches(group.get(), false);
            if (Image* button = tutorialButton.get()) button->raycastTarget = true;
        });
}

void HomeScreenManager::OpenTermsOfUse() {
    if (LegalPanel* panel = legalPanel.get()) panel->Open(panel->termsOfUse);
}

void HomeScreenManager::OpenPrivacyPolicy() {
    if (LegalPanel* panel = legalPanel.get()) panel->Open(panel->privacyPolicy);
}

void HomeScreenManager::OpenTutorial() {
    if (!tutorialTemplate) return;
    // One overlay at a time: a second press before the button went inert adds nothing.
    if (openTutorial) return;
    // A root of the home scene, the active one.
    ITutorial* tutorial = Instantiate(tutorialTemplate).GetComponentInChildren<ITutorial>(true);
    // Leaves before the tutorial button is made inert, so the button stays usable.
    if (!tutorial) return;
    openTutorial = tutorial;
    tutorial->viaHome = true;
    tutorial->SetupTutorial();
    if (Image* button = tutorialButtonImage.get()) button->raycastTarget = false;
    Ref<Image> tutorialButton = tutorialButtonImage;
    // Giving the button its touches back is also how Update learns that no tutorial is up any
    // more.
    tutorial->CloseTutorialCallback = [tutorialButton] {
        if (Image* button = tutorialButton.get()) button->raycastTarget = true;
    };
}

void HomeScreenManager::TurnSoundON() {
    for (AudioSource* s :
         {fixedPitchSource.get(), variablePitchSource.get(), pegsPitchSource.get()})
        if (s) s->SetVolume(1.0f);
    // Set apart from the loop above, which would bring the hexes back at 1.0 instead of 0.2.
    if (AudioSource* s = hexesPitchSource.get()) s->SetVolume(kHexVolume);
    // The pause screen reads the same key, so a switch made here shows there too.
    Settings::SetInt("SoundOn", 1);
    soundOn = true;
}

void HomeScreenManager::TurnSoundOFF() {
    for (AudioSource* s : {fixedPitchSource.get(), variablePitchSource.get(), pegsPitchSource.get(),
                           hexesPitchSource.get()})
        if (s) s->SetVolume(0.0f);
    Settings::SetInt("SoundOn", 0);
    soundOn = false;
}

void HomeScreenManager::TurnMusicON() {
    if (AudioSource* s = bgmSource.get()) s->SetVolume(1.0f);
    Settings::SetInt("MusicOn", 1);
    musicOn = true;
}

void HomeScreenManager::TurnMusicOFF() {
    if (AudioSource* s = bgmSource.get()) s->SetVolume(0.0f);
    Settings::SetInt("MusicOn", 0);
    musicOn = false;
}

// In real seconds: the logo comes in at 0.2 and goes out from 1.7, EndSplash runs at 2.2 and the
// cover is clear at 2.7. The play button starts to grow at 2.5, while the cover is still fading.
// The tweens are kept in splashTweens so that a skip can stop them midway.
Routine HomeScreenManager::AnimateSplash() {
    // A blink of blank screen only: the first frames of a launch may stutter.
    co_await WaitForSecondsRealtime{kSplashDelay};
    Transform* logo = splashTransform.get();
    if (logo) {
        logo->SetLocalScale({0, 0, 0});
        logo->SetLocalEulerAngles({0, 0, kHiddenAngle});
        splashTweens.push_back(
            Tweens::Scale(*logo, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true));
        splashTweens.push_back(
            Tweens::LocalRotation(*logo, {0, 0, 0}, 0.3f).SetEase(Ease::OutBack).SetUpdate(true));
    }
    FadeSplashImages(1.0f, Ease::OutBack);
    co_await WaitForSecondsRealtime{1.5f};

    // Fetched again because the logo may have gone during the wait.
    if ((logo = splashTransform.get())) {
        splashTweens.push_back(
            Tweens::Scale(*logo, 0.0f, 0.3f).SetEase(Ease::InBack).SetUpdate(true));
        splashTweens.push_back(Tweens::LocalRotation(*logo, {0, 0, kHiddenAngle}, 0.3f)
                                   .SetEase(Ease::InBack)
                                   .SetUpdate(true));
    }
    FadeSplashImages(0.0f, Ease::InBack);
    co_await WaitForSecondsRealtime{0.5f};
    EndSplash(0.5f);
}

void HomeScreenManager::FadeSplashImages(float alpha, Ease ease) {
    for (Image* image : {splashImage.get(), splashTitleImage.get()})
        if (image)
            splashTweens.push_back(
                Tweens::Alpha(*image, alpha, 0.3f).SetEase(ease).SetUpdate(true));
}

// The full splash and a skipped one both finish here, so the play button is brought in the same
// way after either; only the length of the fade differs.
void HomeScreenManager::EndSplash(float fade) {
    splashRoutine = {};
    if (CanvasGroup* splash = splashCanvasGroup.get()) {
        Ref<CanvasGroup> ref(splash);
        Tweens::Alpha(*splash, 0.0f, fade).SetUpdate(true).OnComplete([ref] {
            TakeTouches(ref.get(), false);
        });
    }
    StartRoutine(AnimateHome());
}

void HomeScreenManager::SkipSplash() {
    // The routine stops before its tweens are killed, so it cannot add new ones, and the old
    // tweens are gone before the quick fade below drives the same images.
    StopRoutine(splashRoutine);
    for (Tween& tween : splashTweens)
        tween.Kill();
    splashTweens.clear();
    // The logo goes with the cover; the touch that skipped presses nothing under it.
    for (Image* image : {splashImage.get(), splashTitleImage.get()})
        if (image) Tweens::Alpha(*image, 0.0f, kSkipFade).SetUpdate(true);
    EndSplash(kSkipFade);
}

void HomeScreenManager::HideSplash() {
    if (CanvasGroup* splash = splashCanvasGroup.get()) {
        splash->SetAlpha(0.0f);
        TakeTouches(splash, false);
    }
}

Routine HomeScreenManager::AnimateHome() {
    // Longer than the 0.2 s fade of a skipped splash, so after a skip the button pops up on a
    // clear screen.
    co_await WaitForSecondsRealtime{0.3f};
    if (Transform* play = playButtonTrans.get())
        Tweens::Scale(*play, 1.0f, 0.25f).SetEase(Ease::OutBack).SetUpdate(true);
    PlaySplash();
}

// Runs done once the cover is opaque, or at once where the scene has no cover, so quitting and
// leaving work either way. The cover stays active and opaque afterwards.
void HomeScreenManager::FadeOutThen(std::function<void()> done) {
    Image* cover = fade.get();
    if (!cover) {
        done();
        return;
    }
    cover->entity().SetActive(true);
    Tweens::Alpha(*cover, 1.0f, 0.2f).SetUpdate(true).OnComplete(std::move(done));
}

// On shows the icon at 1.0 and the off mark at 0; off shows the icon at 0.5 and the mark at 1.0.
// Either image may be null.
void HomeScreenManager::ShowSwitch(Image* icon, Image* block, bool on) {
    if (icon) Tweens::Alpha(*icon, on ? 1.0f : kOffAlpha, kSwitchFade).SetUpdate(true);
    if (block) Tweens::Alpha(*block, on ? 0.0f : 1.0f, kSwitchFade).SetUpdate(true);
}

}  // namespace hexpeg
