#pragma once

// Texts of the effect editors made from the effect parameters' value-name
// rules at build time: the phaser's 253 and the flanger's 236 SPEED rates
// in hertz, five characters each, rising.
extern const char* const kPhaserRateTexts[253];
extern const char* const kFlangerRateTexts[236];

// The EQ: 137 R40 frequencies from 16 Hz to 40 kHz and 61 Q texts (0.5 x
// 2^(k/12), ending in a null), five characters each, right-aligned.
extern const char* const kEqFrequencyTexts[137];
extern const char* const kEqQTexts[62];
// The reverbs: display times of the hall and the room (four characters),
// the model's times in seconds, the initial delays (five characters) and
// their milliseconds, the 61 cut-offs (five characters).
extern const char* const kHallReverbTimeTexts[70];
extern const char* const kRoomReverbTimeTexts[70];
extern const double kModelReverbSeconds[70];
extern const char* const kReverbDelayTexts[128];
extern const double kModelDelayMilliseconds[128];
extern const char* const kReverbCutoffTexts[61];
