// gdi_imports.h - the probe runner links only the default libraries, not gdi32 and msimg32: each
// graphics call's import slot is defined here and filled from the DLL before wmain runs.
#pragma once
#include <windows.h>

struct ProbeImport {
    ProbeImport(const wchar_t* dll, const char* name, void** slot) {
        *slot = (void*)GetProcAddress(LoadLibraryW(dll), name);
    }
};

#define PROBE_IMPORT(dll, name)                                                                    \
    extern "C" {                                                                                   \
    void* __imp_##name = 0;                                                                        \
    }                                                                                              \
    static ProbeImport probe_import_##name(dll, #name, &__imp_##name);

#define GDI32(name) PROBE_IMPORT(L"gdi32.dll", name)
GDI32(BitBlt)
GDI32(CombineRgn)
GDI32(CreateBitmap)
GDI32(CreateCompatibleBitmap)
GDI32(CreateCompatibleDC)
GDI32(CreateDIBSection)
GDI32(CreateFontIndirectW)
GDI32(CreatePatternBrush)
GDI32(CreatePen)
GDI32(CreateRectRgn)
GDI32(CreateSolidBrush)
GDI32(DeleteDC)
GDI32(DeleteObject)
GDI32(Ellipse)
GDI32(ExcludeClipRect)
GDI32(ExtTextOutW)
GDI32(GetBitmapBits)
GDI32(GetClipBox)
GDI32(GetCurrentObject)
GDI32(GetDeviceCaps)
GDI32(GetObjectType)
GDI32(GetObjectW)
GDI32(GetPixel)
GDI32(GetRgnBox)
GDI32(GetStockObject)
GDI32(GetTextColor)
GDI32(GetTextExtentExPointW)
GDI32(GetTextExtentPoint32W)
GDI32(GetTextMetricsW)
GDI32(IntersectClipRect)
GDI32(LineTo)
GDI32(MoveToEx)
GDI32(PatBlt)
GDI32(Polygon)
GDI32(Polyline)
GDI32(Rectangle)
GDI32(RestoreDC)
GDI32(RoundRect)
GDI32(SaveDC)
GDI32(SelectClipRgn)
GDI32(SelectObject)
GDI32(SetBkColor)
GDI32(SetBkMode)
GDI32(SetBrushOrgEx)
GDI32(SetPixel)
GDI32(SetROP2)
GDI32(SetStretchBltMode)
GDI32(SetTextAlign)
GDI32(SetTextColor)
GDI32(SetViewportOrgEx)
GDI32(StretchBlt)
GDI32(CreateRectRgnIndirect)
GDI32(OffsetRgn)
GDI32(PtInRegion)
GDI32(EqualRgn)
GDI32(GetTextFaceW)
GDI32(GetBkColor)
PROBE_IMPORT(L"msimg32.dll", TransparentBlt)
