#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// The screens tool (scripts/screens) renders, offscreen, every window, page
// and dialog that exists into build/screens/<name>.png, so a person can look
// at the user interface without a display. Each screen registers itself
// once, in a source of its own subsystem added with tirn_add_screens:
//
//     TIRN_SCREEN(MixerPartS, "mixer-part-s", [](Screens::Context& context) {
//         return new MixerPartS(nullptr, ...);          // a QWidget*
//     });
//
// The tool shows the widget offscreen, lets it lay out and paint, grabs it
// and deletes it. A screen that draws a picture itself registers with
// TIRN_SCREEN_IMAGE and returns a QImage.
namespace Screens {

// What a screen may use while it is made. Grows with the screens that need
// more (the factory-made memory arrives with the first window bound to it).
struct Context {
    QString outputFolder;
};

using WidgetFactory = std::function<QWidget*(Context&)>;
using ImageFactory = std::function<QImage(Context&)>;

struct Screen {
    QString name; // the file name without ".png"
    WidgetFactory widget;
    ImageFactory image;
};

// Every registered screen, sorted by name.
std::vector<Screen> screens();

struct Registration {
    Registration(const char* name, WidgetFactory factory);
    Registration(const char* name, ImageFactory factory);
};

} // namespace Screens

#define TIRN_SCREEN(id, name, ...)                                                                                     \
    static const ::Screens::Registration tirnScreen_##id(name, ::Screens::WidgetFactory(__VA_ARGS__))
#define TIRN_SCREEN_IMAGE(id, name, ...)                                                                               \
    static const ::Screens::Registration tirnScreen_##id(name, ::Screens::ImageFactory(__VA_ARGS__))
