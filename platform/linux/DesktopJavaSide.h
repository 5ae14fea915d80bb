#pragma once
// Desktop stand-ins for the app's Java classes (AdMob, HouseAd,
// GoogleAnalytics, Share), registered on the engine's Java bridge under the
// same class, method and signature the game calls.
// Implemented: every method the game calls; ads and analytics become log
// lines, a share opens the post page in the user's browser. Not: real ads.
void registerDesktopJavaSide();
