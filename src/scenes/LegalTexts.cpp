/*
 * Supplies the wording of the two legal documents as data for LegalPanel. Each function builds a
 * fresh document from a title and a list of pages, and shares no state with the other. The text
 * carries its own layout: a single line break ends a heading or list item, and a blank line
 * separates two sections on the same page.
 */
#include "scenes/LegalTexts.h"

namespace hexpeg {

// Each page is written to fit the panel's text box (a test holds them to it); <b> marks the
// headings.

LegalPanel::Document TermsOfUseText() {
    // Adjacent string literals join into one page, and only a comma starts the next, so this
    // document has three pages. Dropping one of those commas still compiles but silently merges
    // two pages into one that may no longer fit the box.
    return {"TERMS OF USE",
            {
                "<b>Playing</b>\n"
                "Hexpeg is a small arcade game. You may play it for your own enjoyment on "
                "any device you own. It has no accounts, no purchases and no ads.\n\n"
                "<b>As it is</b>\n"
                "We work hard to make the game fair and to keep your scores safe, but we "
                "cannot promise that it is free of faults. As far as the law allows, we are "
                "not liable for any loss that comes from playing it.",

                "<b>Fair play</b>\n"
                "Every entrant of a match meets the same board. Play it with your own hands: "
                "do not change the game, its files or its replays to raise a score. A score "
                "that its replay does not reproduce may be refused.\n\n"
                "<b>Playing online</b>\n"
                "Online play is always your choice. A tournament server you choose to play "
                "on may set rules of its own for its tournaments, and they apply when you "
                "play there.",

                "<b>Changes</b>\n"
                "These terms may change with a new version of the game. The version you "
                "play carries the terms that apply to it, here in this panel.\n\n"
                "<b>Your rights</b>\n"
                "Nothing in these terms takes away the rights the law of your country gives "
                "you.",
            }};
}

// The wording describes what the game really stores and sends, and its last page promises that the
// text will say so first if that grows. A change that saves a new setting or sends data therefore
// has to update these pages in the same version.
LegalPanel::Document PrivacyPolicyText() {
    // The title stays outside the page list, so it takes no part in the page breaks. The dashes
    // are plain characters, each list item ending in its own line break.
    return {"PRIVACY",
            {
                "<b>What stays on this device</b>\n"
                "The game keeps a few things in its own folder on this device:\n"
                "- your settings: sound, music, and whether you have seen the tutorial;\n"
                "- your matches and scores, each with its replay (the taps and drags that "
                "played it), so a score can be checked and its match shown again.\n\n"
                "It collects nothing else: no name, no account, no contacts, no location, "
                "no advertising identifier.",

                "<b>What leaves this device</b>\n"
                "Nothing. The tournament platform built into the game runs on this device "
                "alone and sends nothing anywhere. The game shows no ads and has no "
                "trackers.\n\n"
                "<b>If you play online</b>\n"
                "A later version may let you play on a tournament server. Only if you choose "
                "to play there are your scores and their replays sent to it, with an entrant "
                "id that keeps your scores apart from other players', so that they can be "
                "checked and ranked.",

                "<b>Removing your data</b>\n"
                "Uninstalling the game, or clearing its data in your device's settings, "
                "removes everything it keeps.\n\n"
                "<b>Changes</b>\n"
                "If a new version of the game keeps or sends anything more, this text will "
                "say so first.",
            }};
}

}  // namespace hexpeg
