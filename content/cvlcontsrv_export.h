#pragma once

// Export macro of the content-service library vst_tirn6_tirn8_cvlcontsrv
// (content data and files, catalogues, project bundles, the content server).
#define CVLCONTSRV_API __attribute__((visibility("default")))
