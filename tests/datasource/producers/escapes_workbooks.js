// Writes .xlsx workbooks whose texts hold line breaks, with times elapsed
// ([h]:mm:ss) and dates, as the npm packages write them:
// - sheetjs-escapes.xlsx: SheetJS (xlsx) with its dates kept as dates, which
//   it writes as ISO 8601 date cells, and sheetjs-escapes.xlsx.csv, the
//   sheet as SheetJS reads it back and writes it as CSV;
// - exceljs-escapes.xlsx: exceljs.
// Each holds the sheet Data: Code, a column named over two lines, Note,
// Hours and When. Run in a folder where both packages are installed
// (NODE_PATH pointing at its node_modules).
const XLSX = require("xlsx");
const ExcelJS = require("exceljs");

const header = ["Code", "Two\r\nlines", "Note", "Hours", "When"];
const rows = [
  ["LV1", "line1\r\nline2", "plain", 1.25, new Date(Date.UTC(2024, 0, 15))],
  ["LV2", "tab\there", "under_score", 0.5, new Date(Date.UTC(2024, 1, 29, 8, 5, 9))],
  ["LV3", "Ελληνικά\nnext", "x_y_z", 2.75, new Date(Date.UTC(1999, 11, 31))],
];
const hasTime = (d) => d.getUTCHours() + d.getUTCMinutes() + d.getUTCSeconds() > 0;

const sheet = XLSX.utils.aoa_to_sheet([header, ...rows], { cellDates: true, UTC: true });
rows.forEach((row, i) => {
  sheet[XLSX.utils.encode_cell({ r: i + 1, c: 3 })].z = "[h]:mm:ss";
  sheet[XLSX.utils.encode_cell({ r: i + 1, c: 4 })].z = hasTime(row[4]) ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
});
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, sheet, "Data");
XLSX.writeFile(book, "sheetjs-escapes.xlsx", { cellDates: true });
const back = XLSX.readFile("sheetjs-escapes.xlsx", { cellDates: true, UTC: true });
require("fs").writeFileSync("sheetjs-escapes.xlsx.csv", XLSX.utils.sheet_to_csv(back.Sheets.Data) + "\n");

(async () => {
  const excel = new ExcelJS.Workbook();
  const data = excel.addWorksheet("Data");
  data.addRow(header);
  rows.forEach((row, i) => {
    data.addRow(row);
    data.getCell(i + 2, 4).numFmt = "[h]:mm:ss";
    data.getCell(i + 2, 5).numFmt = hasTime(row[4]) ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
  });
  await excel.xlsx.writeFile("exceljs-escapes.xlsx");
})();
