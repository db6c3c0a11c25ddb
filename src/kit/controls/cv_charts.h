#pragma once

class CvChartFactory;

// The charts live in a module of their own, loaded with the first chart shown: the chart
// library and the graphics libraries it brings would otherwise be loaded before the first frame.
class CvCharts final
{
public:
    CvCharts() = delete;

    // The module's factory, loaded on the first call; none when the module cannot be loaded
    // (the reason goes to the log), and the charts stay empty.
    static CvChartFactory *factory();
    // Reads the module in the background (once), ahead of a screen that will show charts.
    static void preload();
    // Whether the module has been loaded in this process.
    static bool isLoaded();
};
