# Prints every non-empty cell of a workbook's sheet, row by row:
# "3|F=n2|J=sROSSI" (n a number, s a text with its trailing blanks cut;
# a text's length follows it as "#45" when it had trailing blanks).
import sys
import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[sys.argv[2]]
for row in ws.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if v is None:
            continue
        if isinstance(v, str):
            t = "s" + v.rstrip(" ")
            if v != v.rstrip(" "):
                t += "#%d" % len(v)
        else:
            f = float(v)
            t = "n" + (str(int(f)) if f == int(f) else repr(f))
        cells.append("%s=%s" % (c.column_letter, t))
    if cells:
        print("%d|%s" % (row[0].row, "|".join(cells)))
