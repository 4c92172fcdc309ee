// The layers of the menu modes drawn inside the adventure scene: menus, choices, highlights, gauges, titles.
#pragma once

// The menu block of the menu-script modes and the button choices with their time gauge.
bool DrawMenuLayers();
// The hover highlight, the page counters and the animated highlight of the menu modes.
bool DrawMenuHoverLayers();
// The countdown gauge of a timed choice.
bool DrawChoiceCountdownGauge();
// The title animations.
bool DrawTitleAnimations();
