#!/usr/bin/env python3
"""Figures of the sample database's saved queries, worked out from its tables.

Reads the tables with mdb-export (Debian package mdbtools) and prints the
row counts and sums the Access tests expect. Line prices go through CCur as
the queries write them: four decimals, halves rounded to even, on the
values the tables show (a Single discount of 0.15 is 0.15).
"""
import csv
import io
import subprocess
import sys
from collections import defaultdict
from decimal import ROUND_HALF_EVEN, Decimal

database = sys.argv[1]


def table(name):
    text = subprocess.run(["mdb-export", "-T", "%Y-%m-%d %H:%M:%S", database, name],
                          capture_output=True, text=True, check=True).stdout
    return list(csv.DictReader(io.StringIO(text)))


def ccur(value):
    return value.quantize(Decimal("0.0001"), rounding=ROUND_HALF_EVEN)


def line_price(line, rounded=True):
    # mdb-export writes a Single with all its digits (0.15000001).
    discount = Decimal(str(round(float(line["Discount"]), 4)))
    price = Decimal(line["UnitPrice"]) * int(line["Quantity"]) * (1 - discount)
    return ccur(price / 100) * 100 if rounded else price


def in_1995(day):
    return "1995-01-01" <= day[:10] <= "1995-12-31"


lines = table("Order Details")
orders = {o["OrderID"]: o for o in table("Orders")}
subtotal = defaultdict(Decimal)
for line in lines:
    subtotal[line["OrderID"]] += line_price(line)

print("Order Details Extended:", len(lines), "rows, sum", sum(line_price(l) for l in lines),
      "-", sum(1 for l in lines if line_price(l) != line_price(l, False)), "lines changed by CCur")
print("Order Subtotals:", len(subtotal), "rows, sum", sum(subtotal.values()))
shipped = [i for i in subtotal if orders[i]["ShippedDate"]]
print("Summary of Sales by Year:", len(shipped), "rows, sum", sum(subtotal[i] for i in shipped))
large = [i for i in shipped if in_1995(orders[i]["ShippedDate"]) and subtotal[i] > 2500]
print("Sales Totals by Amount:", len(large), "rows, sum", sum(subtotal[i] for i in large))
ordered = [l for l in lines if in_1995(orders[l["OrderID"]]["OrderDate"])]
print("Sales by Category:", len({l["ProductID"] for l in ordered}), "rows, sum", sum(line_price(l) for l in ordered))
sent = [l for l in lines if in_1995(orders[l["OrderID"]]["ShippedDate"])]
print("Product Sales for 1995:", len({l["ProductID"] for l in sent}), "rows, sum", sum(line_price(l) for l in sent))
year = [o for o in orders.values() if in_1995(o["OrderDate"])]
print("Quarterly Orders:", len(year), "orders of", len({o["CustomerID"] for o in year}), "customers")

# Typed conditions that compute with Access's own rules: / divides as
# floating point, \ and Mod round to whole numbers (halves to even) first,
# a date less a date is days, a date less a number is a date, DateDiff by
# week counts the Sundays after the first date up to the second, DateAdd
# by month keeps the day or takes the month's last.
from datetime import datetime, timedelta  # noqa: E402


def when(text):
    return datetime.strptime(text, "%Y-%m-%d %H:%M:%S") if text else None


def week_start(day):
    return day - timedelta(days=(day.weekday() + 1) % 7)


def add_month(day):
    year, month = divmod(day.month, 12)
    first = datetime(day.year + year, month + 1, 1)
    last = (datetime(first.year + first.month // 12, first.month % 12 + 1, 1) - timedelta(days=1)).day
    return first.replace(day=min(day.day, last))


orders_list = list(orders.values())
shipped_orders = [o for o in orders_list if o["ShippedDate"]]
conditions = [
    ("Orders", "OrderDate < #12/18/1994# - 40",
     sum(1 for o in orders_list if when(o["OrderDate"]) < datetime(1994, 12, 18) - timedelta(days=40))),
    ("Orders", "ShippedDate - OrderDate > 30",
     sum(1 for o in shipped_orders if (when(o["ShippedDate"]) - when(o["OrderDate"])).days > 30)),
    ("Orders", "Freight / 3 > 6.5", sum(1 for o in orders_list if float(o["Freight"]) / 3 > 6.5)),
    ("Orders", "OrderID Mod 7 = 0", sum(1 for o in orders_list if int(o["OrderID"]) % 7 == 0)),
    ("Orders", "OrderID \\ 100 = 105", sum(1 for o in orders_list if int(o["OrderID"]) // 100 == 105)),
    ("Orders", "DateDiff(\"ww\", OrderDate, ShippedDate) >= 2",
     sum(1 for o in shipped_orders
         if (week_start(when(o["ShippedDate"])) - week_start(when(o["OrderDate"]))).days // 7 >= 2)),
    ("Orders", "DatePart(\"q\", OrderDate) = 2 AND Year(OrderDate) = 1995",
     sum(1 for o in orders_list if when(o["OrderDate"]).year == 1995 and 4 <= when(o["OrderDate"]).month <= 6)),
    ("Orders", "DateAdd(\"m\", 1, OrderDate) > RequiredDate",
     sum(1 for o in orders_list if add_month(when(o["OrderDate"])) > when(o["RequiredDate"]))),
    ("Orders", "Weekday(OrderDate) = 2", sum(1 for o in orders_list if when(o["OrderDate"]).weekday() == 0)),
    ("Order Details", "Quantity / 7 > 1.5", sum(1 for l in lines if int(l["Quantity"]) / 7 > 1.5)),
    ("Order Details", "UnitPrice * Quantity / 100 > 12.5",
     sum(1 for l in lines if float(l["UnitPrice"]) * int(l["Quantity"]) / 100 > 12.5)),
]
for source, condition, count in conditions:
    print(f"[{source}] WHERE {condition}: {count} rows")
