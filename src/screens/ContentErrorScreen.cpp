/*
 * Calls the match off as soon as the screen starts, then waits for the back button, which hands
 * over to the platform once only.
 */
#include "screens/ContentErrorScreen.h"

#include "match/VontraManager.h"
#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

using namespace platform;

void ContentErrorScreen::Start() {
    if (VontraManager* vontra = VontraManager::Instance()) vontra->AbortMatch();
}

void ContentErrorScreen::BackButton() {
    if (leaving) return;
    leaving = true;
    TournamentPlatform::ReturnToPlatform();
}

}  // namespace hexpeg
