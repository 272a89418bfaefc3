// A Java side that lacks almost every bridge method, declares no native
// callbacks, and has one method with another signature than the bridge's:
// the bridge must give neutral results for all of them and keep working.
package com.lumivorex.gameengine;

public final class CommonFunction {
    private CommonFunction() {}

    public static String getPackageName() { return "partial.package"; }

    // The bridge asks for ()Z.
    public static int isTablet() { return 1; }
}
