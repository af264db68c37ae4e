// The terms of use and the privacy policy the game ships with, split into the panel's pages.
#pragma once

#include "screens/LegalPanel.h"

namespace hexpeg {

/// What a player agrees to by playing.
LegalPanel::Document TermsOfUseText();
/// What the game keeps, where, and what it sends.
LegalPanel::Document PrivacyPolicyText();

}  // namespace hexpeg
