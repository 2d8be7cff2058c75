"""Reads an .xlsx file with openpyxl and prints what a test compares as JSON.

Usage: read_xlsx.py FILE [MAXROWS]
Every sheet: name, size, merged ranges (0-based, inclusive), column widths and
the cells of the first MAXROWS rows (all when absent) plus the last row: type
("n" number, "s" text, "d" date, "b" boolean, "e" empty), value, number format,
bold, fill colour.
"""
import datetime
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def cell_json(cell):
    value = cell.value
    if value is None:
        kind, value = "e", None
    elif isinstance(value, bool):
        kind = "b"
    elif isinstance(value, (int, float)):
        kind, value = "n", float(value)
    elif isinstance(value, datetime.datetime):
        kind, value = "d", value.isoformat()
    elif isinstance(value, datetime.date):
        kind, value = "d", value.isoformat() + "T00:00:00"
    else:
        kind, value = "s", str(value)
    fill = None
    if cell.fill is not None and cell.fill.fill_type == "solid":
        fill = str(cell.fill.fgColor.rgb)[-6:]
    return {"t": kind, "v": value, "f": cell.number_format, "bold": bool(cell.font and cell.font.b),
            "fill": fill}


def main():
    path = sys.argv[1]
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else None
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        rows = list(ws.iter_rows())
        chosen = rows if limit is None else rows[:limit] + rows[-1:]
        widths = []
        for index in range(1, ws.max_column + 1):
            dim = ws.column_dimensions.get(get_column_letter(index))
            widths.append(dim.width if dim is not None and dim.customWidth else None)
        sheets.append({
            "name": ws.title,
            "rows": ws.max_row,
            "cols": ws.max_column,
            "merged": sorted([r.min_row - 1, r.max_row - 1, r.min_col - 1, r.max_col - 1]
                             for r in ws.merged_cells.ranges),
            "widths": widths,
            "cells": [[cell_json(c) for c in row] for row in chosen],
        })
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


main()
