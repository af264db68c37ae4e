/*
 * Shows one document at a time, page by page, in a panel that fades in and out. Open copies the
 * document and starts at page 0, the paging methods move within its bounds, and each change goes
 * through ShowPage.
 */
#include "screens/LegalPanel.h"

#include <string>

#include "platform/core/Entity.h"
#include "platform/tween/Tweens.h"

namespace hexpeg {

using namespace platform;

namespace {

constexpr float kFade = 0.2f;

void TakeTouches(CanvasGroup* group, bool take) {
    if (!group) return;
    group->interactable = take;
    group->blocksRaycasts = take;
}

void ShowButton(Button* button, bool shown) {
    if (button) button->entity().SetActive(shown);
}

}  // namespace

void LegalPanel::Open(const Document& document) {
    // A copy, so paging does not depend on the caller's document staying alive.
    shown = document;
    currentPage = 0;
    closing = false;
    ShowPage();
    CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    TakeTouches(group, true);
    fadeTween.Kill();  // a close still fading would shut the panel again when it ends
    fadeTween = Tweens::Alpha(*group, 1.0f, kFade).SetUpdate(true);
}

void LegalPanel::NextPage() {
    if (currentPage + 1 >= pageCount()) return;
    ++currentPage;
    ShowPage();
}

void LegalPanel::PreviousPage() {
    if (currentPage <= 0) return;
    --currentPage;
    ShowPage();
}

void LegalPanel::Close() {
    CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    // The group blocks touches until the fade ends, so this flag is what lets IsOpen answer false
    // at once.
    closing = true;
    Ref<CanvasGroup> ref(group);
    fadeTween.Kill();
    fadeTween = Tweens::Alpha(*group, 0.0f, kFade).SetUpdate(true).OnComplete([ref] {
        TakeTouches(ref.get(), false);
    });
}

bool LegalPanel::IsOpen() const {
    const CanvasGroup* group = canvasGroup.get();
    return group && group->blocksRaycasts && !closing;
}

void LegalPanel::ShowPage() {
    if (Text* title = titleText.get()) title->SetText(shown.title);
    // An empty document gives a blank body and no buttons. With three pages and currentPage 1, the
    // label reads "2 / 3" and both buttons show.
    const bool any = currentPage < pageCount();
    if (Text* body = bodyText.get())
        body->SetText(any ? shown.pages[static_cast<size_t>(currentPage)] : std::string());
    if (Text* pages = pageText.get())
        pages->SetText(pageCount() > 1
                           ? std::to_string(currentPage + 1) + " / " + std::to_string(pageCount())
                           : std::string());
    ShowButton(previousButton.get(), currentPage > 0);
    ShowButton(nextButton.get(), currentPage + 1 < pageCount());
}

}  // namespace hexpeg
