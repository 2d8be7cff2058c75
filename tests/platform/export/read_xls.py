"""Reads an .xls file with xlrd and prints what a test compares as JSON.

Usage: read_xls.py FILE [MAXROWS]
The same form as read_xlsx.py: every sheet's name, size, merged ranges
(0-based, inclusive), column widths in characters and the cells of the first
MAXROWS rows (all when absent) plus the last row.
"""
import json
import sys

import xlrd


def cell_json(book, sheet, row, col):
    cell = sheet.cell(row, col)
    xf = book.xf_list[cell.xf_index]
    fmt = book.format_map[xf.format_key].format_str
    font = book.font_list[xf.font_index]
    fill = None
    if xf.background.fill_pattern == 1:
        rgb = book.colour_map.get(xf.background.pattern_colour_index)
        if rgb is not None:
            fill = "%02X%02X%02X" % rgb
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        kind, value = "n", float(cell.value)
    elif cell.ctype == xlrd.XL_CELL_TEXT:
        kind, value = "s", cell.value
    elif cell.ctype == xlrd.XL_CELL_DATE:
        kind, value = "d", xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).isoformat()
    elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
        kind, value = "b", bool(cell.value)
    else:
        kind, value = "e", None
    return {"t": kind, "v": value, "f": fmt, "bold": font.bold == 1, "fill": fill}


def main():
    path = sys.argv[1]
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else None
    book = xlrd.open_workbook(path, formatting_info=True, on_demand=False)
    sheets = []
    for sheet in book.sheets():
        rows = list(range(sheet.nrows))
        chosen = rows if limit is None else rows[:limit] + rows[-1:]
        widths = []
        for col in range(sheet.ncols):
            info = sheet.colinfo_map.get(col)
            widths.append(info.width / 256.0 if info is not None else None)
        sheets.append({
            "name": sheet.name,
            "rows": sheet.nrows,
            "cols": sheet.ncols,
            "merged": sorted([r1, r2 - 1, c1, c2 - 1] for r1, r2, c1, c2 in sheet.merged_cells),
            "widths": widths,
            "cells": [[cell_json(book, sheet, r, c) for c in range(sheet.ncols)] for r in chosen],
        })
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


main()
