#pragma once

#include "art/generator/Manifest.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// Shared by the art suites: one GUI application for the program (fonts
// need it) and the manifest as the build read it.
namespace ArtTest {

class Application : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

const Art::Manifest& manifest();

// The pixel at the bottom-right corner of a sub-image.
QRgb cornerOf(const QImage& image, const Art::ManifestRow& row, int r, int c);

// True when two sub-images differ in a pixel.
bool cellsDiffer(const QImage& image, const Art::ManifestRow& row, int r1, int c1, int r2, int c2);

} // namespace ArtTest
