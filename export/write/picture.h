// The geometry the pictures share, in the units of their viewBox: as wide
// as a page's column, each panel a title above a plot of the same width and
// height, so that the error history and the DELT panels stand alike on one
// page.
#ifndef KELVORN_EXPORT_WRITE_PICTURE_H
#define KELVORN_EXPORT_WRITE_PICTURE_H

enum : int {
    kPictureWidth = 860,
    kPlotLeft = 72,  // room for the value labels
    kPlotWidth = 768,
    kPlotRight = kPlotLeft + kPlotWidth,
    kPlotHeight = 150,
    kTitleBaseline = 18,  // below the panel's top; a note on the panel stands beside it
    kValueLabelGap = 6,  // from a value label's end to the plot
    kValueLabelDrop = 4,  // from a grid line to its label's baseline
    kTickLength = 4,
};

#endif
