// LegalPanel: the terms of use and the privacy policy, shipped with the game and read in a
// panel of its own, a page at a time. Nothing is fetched and no browser is opened.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace hexpeg {

/// One per home scene, opened from the settings panel; the back key closes it first.
class LegalPanel : public platform::Component {
public:
    /// A text as it is shown: a title, and pages that each fit the panel.
    struct Document {
        std::string title;
        std::vector<std::string> pages;
    };

    platform::Ref<platform::CanvasGroup> canvasGroup;  ///< scene; the panel, hidden until opened
    platform::Ref<platform::Text> titleText;           ///< scene
    platform::Ref<platform::Text> bodyText;            ///< scene; one page of the document
    platform::Ref<platform::Text> pageText;            ///< scene; "2 / 3"
    platform::Ref<platform::Button> previousButton;    ///< scene
    platform::Ref<platform::Button> nextButton;        ///< scene
    Document termsOfUse;                               ///< scene
    Document privacyPolicy;                            ///< scene

    /// Shows a document from its first page; the panel fades in over 0.2 s of real time and
    /// takes touches at once.
    void Open(const Document& document);
    /// The next page, unless this is the last.
    void NextPage();
    /// The previous page, unless this is the first.
    void PreviousPage();
    /// Fades the panel out over 0.2 s; it stops taking touches when the fade ends.
    void Close();

    /// Open (taking touches), until a close has faded it out.
    bool IsOpen() const;
    /// 0-based index of the page shown.
    int page() const { return currentPage; }
    /// Pages of the document shown; 0 before any was opened.
    int pageCount() const { return static_cast<int>(shown.pages.size()); }

private:
    void ShowPage();

    Document shown;
    int currentPage = 0;
    bool closing = false;
    platform::Tween fadeTween;
};

}  // namespace hexpeg
