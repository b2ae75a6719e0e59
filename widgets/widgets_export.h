#pragma once

// Export macro of the widget library vst_tirn6_tirn8_widgets.
#define WIDGETS_API __attribute__((visibility("default")))
