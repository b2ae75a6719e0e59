#pragma once

// Texts of the effect editors made from the effect parameters' value-name
// rules at build time: the phaser's 253 and the flanger's 236 SPEED rates
// in hertz, five characters each, rising.
extern const char* const kPhaserRateTexts[253];
extern const char* const kFlangerRateTexts[236];
