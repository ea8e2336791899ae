#!/usr/bin/env python3
"""The page of `zytaxa serve` while it identifies a long table: the longest
tasks of the page's main thread (the browser's long-task entries, 50 ms and
over), and how long an identification typed meanwhile takes to be shown.

    bench/page_long_table.py build/zytaxa data [--rows 100000]

Every task of the page should stay under 100 ms, so that the page answers
at once while the table runs.
"""
import argparse
import os
import re
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

CL8 = "--+----++--+++++-++-+-+-+-+-"  # a Candida tropicalis


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("data")
    parser.add_argument("--rows", type=int, default=100000)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="zytaxa-page-long-table-")
    server = subprocess.Popen([args.program, "serve", "--data-dir", args.data, "--listen", "127.0.0.1:0"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        url = re.search(r"http://\S+/", server.stdout.readline()).group(0)
        table = os.path.join(scratch, "long.csv")
        with open(os.path.join(args.data, "clinical.csv"), encoding="utf-8") as clinical:
            codes = clinical.readline().strip().split(",")[1:]
        with open(table, "w", newline="") as out:
            out.write("strain," + ",".join(codes) + "\r\n")
            for k in range(args.rows):
                out.write(f"S-{k + 1}," + ",".join(CL8[:len(codes)]) + "\r\n")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in ("--headless", "--disable-gpu", "--window-size=1280,800",
                     "--user-data-dir=" + os.path.join(scratch, "profile")):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        driver = webdriver.Chrome(service=Service(executable_path=shutil.which("chromedriver")), options=options)
        wait = WebDriverWait(driver, 600)
        try:
            driver.get(url)
            wait.until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            driver.execute_script(
                "window.longTasks = [];"
                "new PerformanceObserver((l) => { for (const e of l.getEntries()) window.longTasks.push(e.duration); })"
                ".observe({type: 'longtask'});")
            driver.find_element(By.CSS_SELECTOR, ".tab[data-view='table']").click()
            started = time.monotonic()
            driver.find_element(By.ID, "file").send_keys(table)
            driver.find_element(By.CSS_SELECTOR, ".tab[data-view='identify']").click()
            asked = time.monotonic()
            driver.find_element(By.ID, "results-line").send_keys(CL8)
            wait.until(lambda d: d.find_element(By.ID, "outcome-title").get_attribute("data-results") == CL8
                       and d.find_element(By.ID, "outcome").get_attribute("data-pending") != "true")
            answered = time.monotonic() - asked
            driver.find_element(By.CSS_SELECTOR, ".tab[data-view='table']").click()
            wait.until(lambda d: re.match(r"long\.csv on \w+: \d+ rows", d.find_element(By.ID, "batch-status").text))
            seconds = time.monotonic() - started
            status = driver.find_element(By.ID, "batch-status").text
            tasks = sorted(driver.execute_script("return window.longTasks"), reverse=True)
        finally:
            driver.quit()
        print("cores: %d; load average: %s" % (os.cpu_count(), " ".join(open("/proc/loadavg").read().split()[:3])))
        print("%s, in %.1f s; an identification typed meanwhile shown after %.2f s" % (status, seconds, answered))
        print("long tasks (50 ms and over): %d; the longest: %s ms; over 100 ms: %d" %
              (len(tasks), ", ".join("%.0f" % t for t in tasks[:5]) or "none", sum(1 for t in tasks if t > 100)))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
