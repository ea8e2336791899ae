#!/usr/bin/env python3
"""The page of `zytaxa serve` in headless Chromium: entering an isolate by
mouse, keyboard and paste; one entry state shown everywhere and answered
once; batches that stay themselves; the entry kept in the address and the
history; phone, tablet and laptop layouts; axe-core on every view; the print
view; the matrix view; a matrix whose names hold markup.

    page_test.py --program build/zytaxa --data data --axe tools/page/node_modules/axe-core/axe.min.js \\
                 --out build/page-test [--screenshots doc]
"""
import argparse
import base64
import csv
import io
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

ARGS = None
CL8 = "--+----++--+++++-++-+-+-+-+-"  # a Candida tropicalis of the README's key script
CLINICAL_TESTS = 28
GENERAL_TESTS = 52
VIEWS = ("identify", "table", "matrix", "history")


def write_markup_matrix(directory):
    """A matrix whose species and test names would be markup if shown as HTML."""
    os.makedirs(directory, exist_ok=True)
    files = {
        "ZYAORG.dat": "<img src=x onerror=alert(1)>\r\nBeta yeast\r\n",
        "ZYATES.dat": 'x"><b>\r\nCHLA\r\n',
        "ZYAIDAT.dat": "90,10\r\n20,70\r\n",
    }
    for name, text in files.items():
        with open(os.path.join(directory, name), "w", encoding="ascii", newline="") as out:
            out.write(text)


def command_record(database, results, strain=""):
    """What `zytaxa identify --format json` says of the isolate."""
    done = subprocess.run([ARGS.program, "identify", "--data-dir", ARGS.data, "--db", database, "--strain", strain,
                           "--results=" + results, "--format", "json"], capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def command_batch(database, table, format):
    done = subprocess.run([ARGS.program, "identify", "--data-dir", ARGS.data, "--db", database, "--input", table,
                           "--format", format], capture_output=True, text=True)
    return done.stdout


def clinical_codes():
    with open(os.path.join(ARGS.data, "clinical.csv"), encoding="utf-8") as table:
        return next(csv.reader(table))[1:]


def write_table(path, rows, codes, strain_prefix="S", refused_every=0):
    """A batch table of `rows` isolates on these tests, every n-th refused."""
    with open(path, "w", newline="") as out:
        out.write("strain," + ",".join(codes) + "\r\n")
        for k in range(rows):
            results = list(CL8[:len(codes)].ljust(len(codes), "0"))
            results[k % len(codes)] = "+-0"[k % 3]
            if refused_every and k % refused_every == refused_every - 1:
                results[1] = "x"
            out.write(f"{strain_prefix}-{k + 1}," + ",".join(results) + "\r\n")


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="zytaxa-page-")
        cls.downloads = os.path.join(cls.scratch, "downloads")
        os.makedirs(cls.downloads)
        write_markup_matrix(os.path.join(cls.scratch, "markup"))
        cls.server = subprocess.Popen(
            [ARGS.program, "--data-dir", ARGS.data, "serve", "--listen", "127.0.0.1:0",
             "--matrix", os.path.join(cls.scratch, "markup")],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        match = re.search(r"http://127\.0\.0\.1:\d+/", line)
        if not match:
            cls.server.kill()
            raise RuntimeError("the server printed no address: " + line + cls.server.stderr.read())
        cls.url = match.group(0)
        with open(ARGS.axe, encoding="utf-8") as source:
            cls.axe_source = source.read()

        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + os.path.join(cls.scratch, "profile"), "--window-size=1280,800"):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        cls.driver = webdriver.Chrome(service=Service(executable_path=shutil.which("chromedriver")), options=options)
        cls.driver.set_window_size(1280, 800)
        cls.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": cls.downloads})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.send_signal(signal.SIGTERM)
        status = cls.server.wait(timeout=30)
        shutil.rmtree(cls.scratch, ignore_errors=True)
        if status != 0:
            raise AssertionError(f"zytaxa serve ended with status {status} on SIGTERM")

    def tearDown(self):
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "", "features": []})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})

    # Helpers

    def open_page(self, database="clinical", address=""):
        self.driver.set_window_size(1280, 800)
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        self.driver.get("about:blank")
        self.driver.get(self.url + address)
        self.wait_for(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
        if database != self.driver.find_element(By.ID, "grid").get_attribute("data-database"):
            self.driver.find_element(By.CSS_SELECTOR, f"#database option[value='{database}']").click()
        self.wait_for(lambda d: d.find_element(By.ID, "grid").get_attribute("data-database") == database)

    def forget_history(self):
        self.driver.execute_script("localStorage.clear()")

    def wait_for(self, condition, timeout=20):
        return WebDriverWait(self.driver, timeout).until(condition)

    def cells(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "#grid .test")

    def line(self):
        return self.driver.find_element(By.ID, "results-line")

    def wait_for_results(self, line, timeout=20):
        """Until the identification shown is that of these results (padded with not done)."""
        line = line.ljust(len(self.cells()), "0")
        try:
            self.wait_for(lambda d: d.find_element(By.ID, "outcome-title").get_attribute("data-results") == line
                          and d.find_element(By.ID, "outcome").get_attribute("data-pending") != "true", timeout)
        except TimeoutException:
            shown = self.driver.find_element(By.ID, "outcome-title").get_attribute("data-results")
            self.fail(f"the page shows the identification of {shown!r}, not of {line!r}")

    def grid_line(self):
        return "".join(cell.get_attribute("data-result") for cell in self.cells())

    def shown_candidates(self):
        more = self.driver.find_element(By.ID, "all-candidates")
        if more.is_displayed() and more.get_attribute("aria-expanded") == "false":
            more.click()
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#candidates tbody tr")
        return [(row.find_element(By.CSS_SELECTOR, ".species-name").text,
                 row.find_element(By.CSS_SELECTOR, ".score").get_attribute("data-score")) for row in rows]

    def assert_shows_record(self, record):
        self.assertEqual(self.shown_candidates(),
                         [(c["name"], str(c["score"])) for c in record["candidates"]])
        self.assertTrue(self.driver.find_element(By.ID, "verdict").text.startswith(record["verdict"]))

    def rules(self):
        return json.loads(self.driver.execute_script("return fetch('/api/rules').then(r => r.text())"))

    def show_view(self, view):
        self.driver.find_element(By.CSS_SELECTOR, f".tab[data-view='{view}']").click()
        self.wait_for(lambda d: d.find_element(By.ID, f"view-{view}").is_displayed())

    def print_view_text(self):
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        text = self.driver.find_element(By.ID, "report").text
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        return text

    def accessibility_violations(self, where):
        """axe-core's violations of WCAG 2.1 A and AA on the page as it stands."""
        if not self.driver.execute_script("return typeof axe !== 'undefined'"):
            self.driver.execute_script(self.axe_source)
        found = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}})"
            ".then(r => done(r.violations.map(v => v.id + ': ' + v.help + ' ' +"
            " v.nodes.slice(0, 3).map(n => n.target.join(' ')).join(' | '))), e => done(['axe failed: ' + e]));")
        return [f"{where}: {v}" for v in found]

    def run_table(self, path):
        self.show_view("table")
        self.driver.find_element(By.ID, "file").send_keys(path)

    def wait_for_batch(self, name, timeout=120):
        self.wait_for(lambda d: re.match(re.escape(name) + r" on \w+: \d+ rows",
                                          d.find_element(By.ID, "batch-status").text), timeout)
        return self.driver.find_element(By.ID, "batch-status").text

    def downloaded(self, button, name):
        path = os.path.join(self.downloads, name)
        if os.path.exists(path):
            os.remove(path)
        self.driver.find_element(By.ID, button).click()
        self.wait_for(lambda d: os.path.exists(path) and os.path.getsize(path) > 0)
        time.sleep(0.2)
        with open(path, encoding="utf-8", newline="") as saved:
            return saved.read()

    # Entry: mouse, keyboard, paste, one state

    def test_clicked_results_give_the_commands_candidates(self):
        self.open_page()
        self.driver.find_element(By.ID, "strain").send_keys("CL-8")
        for cell, result in zip(self.cells(), CL8):
            if result != "0":
                cell.find_element(By.CSS_SELECTOR, f".state[data-state='{result}']").click()
        self.wait_for_results(CL8)
        record = command_record("clinical", CL8, "CL-8")
        self.assert_shows_record(record)
        self.assertEqual(self.shown_candidates()[0][0], "Candida tropicalis")
        names = [v["name"] for v in self.rules()["verdicts"]]
        verdict = self.driver.find_element(By.ID, "verdict")
        self.assertEqual(verdict.get_attribute("data-rank"), str(names.index(record["verdict"])))
        self.assertIn("(identifies)", verdict.text)

    def test_keyboard_entry(self):
        self.open_page()
        strain = self.driver.find_element(By.ID, "strain")
        strain.send_keys("K-1", Keys.ENTER)  # Enter goes on to the first test
        actions = ActionChains(self.driver)
        for result in CL8:
            actions.send_keys(result)
        actions.perform()
        self.wait_for_results(CL8)
        self.assertEqual(self.grid_line(), CL8)
        self.assert_shows_record(command_record("clinical", CL8, "K-1"))
        # The arrows move: back to the first test, one to the right, one row down.
        ActionChains(self.driver).send_keys(Keys.HOME, Keys.ARROW_RIGHT, Keys.ARROW_DOWN, "0").perform()
        columns = self.driver.execute_script(
            "const c = [...document.querySelectorAll('#grid .test')];"
            "return c.findIndex(e => e.offsetTop !== c[0].offsetTop);")
        expected = list(CL8)
        expected[1 + columns] = "0"
        self.wait_for_results("".join(expected))
        self.assertEqual(self.grid_line(), "".join(expected))

    def test_pasting_a_results_string_or_a_spreadsheet_row(self):
        self.open_page()
        self.line().send_keys("-- +----++ --+++++-++-+-+-+-+-")  # blanks may group the results
        self.wait_for_results(CL8)
        self.assert_shows_record(command_record("clinical", CL8))
        paste = ("const data = new DataTransfer(); data.setData('text/plain', arguments[1]);"
                 "arguments[0].dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true}));")
        self.cells()[0].click()
        self.driver.execute_script(paste, self.cells()[0], "+" * 28)
        self.wait_for_results("+" * 28)
        self.assert_shows_record(command_record("clinical", "+" * 28))
        # A row copied from a spreadsheet: the strain, then a cell a test, an empty one not done.
        row = "B-7\t+\t\t-" + "\t" * 25
        self.driver.execute_script(paste, self.line(), row)
        self.wait_for_results("+0-")
        self.assertEqual(self.driver.find_element(By.ID, "strain").get_attribute("value"), "B-7")
        # Too many symbols are said, not dropped without a word; a wrong one is named.
        self.line().send_keys(Keys.CONTROL, "a")
        self.line().send_keys("+" * 30)
        self.wait_for_results("+" * 28)
        self.assertIn("30 results for 28 tests", self.driver.find_element(By.ID, "line-error").text)
        self.line().send_keys("x")
        self.assertIn('"x" at position 31', self.driver.find_element(By.ID, "line-error").text)
        self.assertEqual(self.line().get_attribute("aria-invalid"), "true")

    def test_a_shorter_line_replaces_the_whole_entry(self):
        """Typing a new isolate's line over an old one leaves none of the old tail."""
        self.open_page()
        self.line().send_keys(CL8)
        self.wait_for_results(CL8)
        strain = self.driver.find_element(By.ID, "strain")
        strain.clear()
        strain.send_keys("NEW-1")
        self.line().send_keys(Keys.CONTROL, "a")
        self.line().send_keys("++-+--++-+")
        self.wait_for_results("++-+--++-+")
        self.assertEqual(self.grid_line(), "++-+--++-+".ljust(28, "0"))
        record = command_record("clinical", "++-+--++-+".ljust(28, "0"), "NEW-1")
        self.assert_shows_record(record)
        self.assertEqual(self.shown_candidates()[0][0], "Candida dubliniensis")
        self.assertIn("10 of 28 tests done", self.driver.find_element(By.ID, "verdict").text)
        report = self.print_view_text()
        self.assertIn("Strain: NEW-1", report)
        self.assertIn("Tests done: 10 of 28", report)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#report .report-results td.code")), 10)
        # Backspace and Delete take results away from the line, and so from the grid.
        self.line().send_keys(Keys.END, Keys.BACKSPACE, Keys.BACKSPACE)
        self.wait_for_results("++-+--++")
        self.line().send_keys(Keys.HOME, Keys.DELETE)
        self.wait_for_results("+-+--++")
        self.assertEqual(self.grid_line(), "+-+--++".ljust(28, "0"))

    def test_print_waits_for_the_answer_to_the_entry_shown(self):
        """With a slow network, no earlier answer is printed or shown for a later entry."""
        self.open_page()
        self.line().send_keys(CL8)
        self.wait_for_results(CL8)
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 1500, "downloadThroughput": -1, "uploadThroughput": -1})
        germ, chla = self.cells()[0], self.cells()[1]
        germ.find_element(By.CSS_SELECTOR, ".state[data-state='+']").click()
        chla.find_element(By.CSS_SELECTOR, ".state[data-state='+']").click()
        expected = "++" + CL8[2:]
        self.assertEqual(self.driver.find_element(By.ID, "outcome").get_attribute("data-pending"), "true")
        self.assertTrue(self.driver.find_element(By.ID, "pending").is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "print").is_enabled())
        self.assertIn("not in yet", self.print_view_text())
        self.wait_for_results(expected)
        record = command_record("clinical", expected)
        self.assert_shows_record(record)
        self.assertTrue(self.driver.find_element(By.ID, "print").is_enabled())
        report = self.print_view_text()
        self.assertIn(f"Verdict: {record['verdict']}", report)
        best = record["candidates"][0]
        for against in best["against"]:
            self.assertIn(f"{against['test']} {against['result']} ({against['percent']}% positive)", report)
        self.assertEqual(len(best["against"]), 2)

    def test_clear_undo_and_the_database_switch_ask_first(self):
        self.open_page()
        self.driver.find_element(By.ID, "strain").send_keys("C-9")
        self.line().send_keys("+-+")
        self.wait_for_results("+-+")
        self.driver.find_element(By.ID, "clear").click()
        self.wait_for_results("")
        self.assertEqual(self.driver.find_element(By.ID, "strain").get_attribute("value"), "")
        self.driver.find_element(By.ID, "undo-clear").click()
        self.wait_for_results("+-+")
        self.assertEqual(self.driver.find_element(By.ID, "strain").get_attribute("value"), "C-9")
        self.assertFalse(self.driver.find_element(By.ID, "undo-clear").is_displayed())
        # Another database with results entered: asked first; no keeps the entry.
        self.driver.find_element(By.CSS_SELECTOR, "#database option[value='general']").click()
        alert = self.wait_for(expected_conditions.alert_is_present())
        self.assertIn("clears the 3 results entered for C-9", alert.text)
        alert.dismiss()
        self.assertEqual(self.driver.find_element(By.ID, "database").get_attribute("value"), "clinical")
        self.assertEqual(self.grid_line(), "+-+".ljust(28, "0"))
        self.driver.find_element(By.CSS_SELECTOR, "#database option[value='general']").click()
        self.wait_for(expected_conditions.alert_is_present()).accept()
        self.wait_for(lambda d: d.find_element(By.ID, "grid").get_attribute("data-database") == "general")
        self.assertEqual(self.grid_line(), "0" * GENERAL_TESTS)

    def test_the_address_and_the_history_keep_the_entry(self):
        self.open_page()
        self.forget_history()
        self.open_page("general")
        self.driver.find_element(By.ID, "strain").send_keys("B-2")
        self.line().send_keys("++-0-")
        self.wait_for_results("++-0-")
        self.assertIn("db=general", self.driver.current_url)
        self.assertIn("strain=B-2", self.driver.current_url)
        address = self.driver.current_url
        self.driver.refresh()
        self.wait_for(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
        self.wait_for_results("++-0-")
        self.assertEqual(self.driver.find_element(By.ID, "strain").get_attribute("value"), "B-2")
        self.assertEqual(self.driver.find_element(By.ID, "database").get_attribute("value"), "general")
        # A view is a step back.
        self.show_view("matrix")
        self.driver.back()
        self.wait_for(lambda d: d.find_element(By.ID, "view-identify").is_displayed())
        # A shared link in a fresh page gives the same identification.
        self.open_page("general", address[len(self.url):])
        self.wait_for_results("++-0-")
        self.assert_shows_record(command_record("general", "++-0-".ljust(52, "0"), "B-2"))
        # The history: the isolate with its best candidate, reopened after a Clear.
        self.driver.find_element(By.ID, "clear").click()
        self.show_view("history")
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#history-table tbody tr")
        self.assertEqual(len(rows), 1, "one line per isolate, however often it was answered")
        record = command_record("general", "++-0-".ljust(52, "0"), "B-2")
        self.assertIn(record["candidates"][0]["name"], rows[0].text)
        self.assertIn(record["verdict"], rows[0].text)
        saved = self.downloaded("history-download", "zytaxa-history.csv")
        self.assertTrue(saved.startswith("time,database,strain,results,best candidate,score,verdict\r\n"))
        self.assertIn(",general,B-2,++-0-", saved)
        rows[0].find_element(By.CSS_SELECTOR, ".reopen").click()
        self.wait_for_results("++-0-")
        self.assertEqual(self.driver.find_element(By.ID, "strain").get_attribute("value"), "B-2")
        # An isolate of a database the server no longer offers is said so,
        # and leaves the entry as it was: it still takes results.
        self.driver.execute_script(
            "const items = JSON.parse(localStorage.getItem('zytaxa.history'));"
            "items[0].db = 'gone'; localStorage.setItem('zytaxa.history', JSON.stringify(items));")
        self.open_page()
        self.show_view("history")
        self.driver.find_element(By.CSS_SELECTOR, "#history-table tbody tr .reopen").click()
        self.wait_for(lambda d: "does not offer now" in d.find_element(By.ID, "load-error").text)
        self.line().send_keys("+")
        self.wait_for_results("+")

    # The answer

    def test_first_screen_invites_and_help_explains(self):
        self.open_page()
        self.wait_for_results("")
        self.assertTrue(self.driver.find_element(By.ID, "invitation").is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "answer").is_displayed())
        self.assertIn("Nothing is entered", self.print_view_text())
        self.line().send_keys("+")
        self.wait_for_results("+")
        rules = self.rules()
        help_text = self.driver.find_element(By.ID, "verdict-help").text
        for verdict in rules["verdicts"]:
            self.assertIn(verdict["name"], help_text)
        self.assertIn("bits measure", self.driver.find_element(By.ID, "view-identify").text)
        self.assertIn("likelihood ratio", self.driver.find_element(By.ID, "view-identify").text.lower())
        self.assertEqual(self.cells()[0].get_attribute("title"), "Germ tube")

    def test_only_the_verdict_and_best_candidate_are_announced(self):
        self.open_page()
        self.line().send_keys(CL8)
        self.wait_for_results(CL8)
        live = self.driver.execute_script(
            "return [...document.querySelectorAll('[aria-live]')].map(e => e.id)")
        self.assertEqual(live, ["announce"])
        answer = json.loads(self.driver.execute_script(
            "return fetch('/api/report', {method: 'POST', body: JSON.stringify({database: 'clinical', results: arguments[0]})})"
            ".then(r => r.text())", CL8))
        best = answer["record"]["candidates"][0]["name"]
        self.wait_for(lambda d: d.find_element(By.ID, "announce").get_attribute("textContent")
                      == f"{answer['record']['verdict']}: {best}, score {answer['shown_scores'][0]}")

    def test_species_profile_and_two_side_by_side(self):
        self.open_page()
        self.line().send_keys(CL8)
        self.wait_for_results(CL8)
        self.driver.find_element(By.CSS_SELECTOR, "#candidates .species-name").click()
        columns = self.driver.find_elements(By.CSS_SELECTOR, "#profile .profile-column")
        self.assertEqual(len(columns), 1)
        self.assertEqual(columns[0].find_element(By.TAG_NAME, "h3").text, "3. Candida tropicalis")
        rows = columns[0].find_elements(By.CSS_SELECTOR, "tbody tr")
        self.assertEqual(len(rows), 28)
        self.assertEqual([r.find_element(By.CSS_SELECTOR, ".entered").text or "0" for r in rows], list(CL8))
        species = json.loads(self.driver.execute_script(
            "return fetch('/api/databases/clinical/species/3').then(r => r.text())"))
        self.assertEqual([r.find_element(By.CSS_SELECTOR, ".percent").text for r in rows],
                         [f"{p}%" for p in species["percent"]])
        # A result against the species is said in words, from the server's marks.
        self.line().send_keys(Keys.CONTROL, "a")
        self.line().send_keys("0" * 3 + "+")  # ARTH +, which 1% of C. tropicalis give
        self.wait_for_results("000+")
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#profile tbody tr")
        self.assertEqual([r.find_element(By.CSS_SELECTOR, ".against-mark").text for r in rows][:4],
                         ["", "", "", "against"])
        # A second species beside it.
        self.driver.find_elements(By.CSS_SELECTOR, "#candidates .compare")[0].click()
        headings = [h.text for h in self.driver.find_elements(By.CSS_SELECTOR, "#profile .profile-column h3")]
        self.assertEqual(len(headings), 2)
        self.assertEqual(headings[0], "3. Candida tropicalis")

    def test_a_next_test_moves_to_its_control(self):
        self.open_page()
        self.line().send_keys("+")
        self.wait_for_results("+")
        first = self.driver.find_element(By.CSS_SELECTOR, "#next-tests .next-test")
        code = first.get_attribute("data-test")
        first.click()
        focused = self.driver.switch_to.active_element
        self.assertEqual(focused.get_attribute("data-test"), code)
        ActionChains(self.driver).send_keys("-").perform()
        self.wait_for(lambda d: d.find_element(By.CSS_SELECTOR, f"#grid .test[data-test='{code}']")
                      .get_attribute("data-result") == "-")

    def test_print_view_is_a_report_on_one_page(self):
        self.open_page("general")
        results = "+-" * 26
        self.driver.find_element(By.ID, "strain").send_keys("PRINT-1")
        self.line().send_keys(results)
        self.wait_for_results(results)
        record = command_record("general", results, "PRINT-1")
        text = self.print_view_text()
        rules = self.rules()
        for part in ("Database: general", "Strain: PRINT-1", "Tests done: 52 of 52", f"Verdict: {record['verdict']}",
                     f"Program: zytaxa {rules['program']['version']}", "Results against", "Next tests",
                     record["confirmation"], "Performed by:", "Checked by:"):
            self.assertIn(part, text)
        self.assertNotIn("null", text)
        self.assertRegex(text, r"Date: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d")
        codes = [c.get_attribute("textContent")
                 for c in self.driver.find_elements(By.CSS_SELECTOR, "#report .report-results td.code")]
        self.assertEqual(len(codes), 52)
        self.assertIn("FGLU", codes)
        scores = [c.get_attribute("textContent") for c in self.driver.find_elements(By.CSS_SELECTOR, "#report .score")]
        self.assertTrue(all(re.fullmatch(r"\d\.\d{3}", s) for s in scores), scores)
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        pdf = base64.b64decode(self.driver.execute_cdp_cmd(
            "Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69, "preferCSSPageSize": True})["data"])
        pages = len(re.findall(rb"/Type\s*/Page[^s]", pdf))
        self.driver.save_screenshot(os.path.join(ARGS.out, "print-view.png"))
        self.assertEqual(pages, 1, "the report takes more than one A4 page")
        with open(os.path.join(ARGS.out, "print-view.pdf"), "wb") as out:
            out.write(pdf)

    # Batches

    def test_table_of_isolates(self):
        self.open_page()
        table = os.path.join(self.scratch, "lab.csv")
        with open(table, "w", newline="") as out:
            out.write("strain;GERM;CHLA;XYLO\r\nC-1;+;-;+\r\nC-2;+;x;+\r\nC-3;-;-;-\r\n")
        self.run_table(table)
        status = self.wait_for_batch("lab.csv")
        self.assertIn("3 rows, 1 refused (row 3)", status)
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#batch tbody tr[data-row]")
        self.assertEqual(len(rows), 3)
        records = [json.loads(line) for line in command_batch("clinical", table, "json").splitlines()]
        self.assertEqual(rows[0].find_elements(By.TAG_NAME, "td")[2].text, records[0]["candidates"][0]["name"])
        self.assertEqual(rows[0].find_elements(By.TAG_NAME, "td")[4].text, records[0]["verdict"])
        # The command names the file by the path it was given, the page by its name.
        self.assertIn(records[1]["error"].replace(table, "lab.csv"), rows[1].get_attribute("textContent"))
        self.driver.find_element(By.ID, "refused-only").click()
        shown = self.driver.find_elements(By.CSS_SELECTOR, "#batch tbody tr[data-row]")
        self.assertEqual([r.get_attribute("data-row") for r in shown], ["3"])

    def test_downloads_are_the_records_received_on_their_database(self):
        """Switching the database after a run changes neither the table nor its downloads."""
        self.open_page()
        table = os.path.join(self.scratch, "switch.csv")
        write_table(table, 40, clinical_codes(), refused_every=7)
        self.run_table(table)
        self.wait_for_batch("switch.csv")
        screen = [r.find_elements(By.TAG_NAME, "td")[2].get_attribute("textContent")
                  for r in self.driver.find_elements(By.CSS_SELECTOR, "#batch tbody tr[data-row]")]
        self.driver.find_element(By.CSS_SELECTOR, "#database option[value='general']").click()
        self.wait_for(lambda d: d.find_element(By.ID, "grid").get_attribute("data-database") == "general")
        self.assertIn("on the clinical database", self.driver.find_element(By.ID, "batch-source").text)
        saved = self.downloaded("download-json", "switch-clinical-records.jsonl")
        self.assertEqual(saved, command_batch("clinical", table, "json").replace(table, "switch.csv"))
        saved_csv = self.downloaded("download-csv", "switch-clinical-records.csv")
        rows = list(csv.reader(io.StringIO(saved_csv)))
        self.assertEqual(rows[0][-1], "database")
        self.assertTrue(all(row[-1] == "clinical" for row in rows[1:]))
        command_rows = list(csv.reader(io.StringIO(command_batch("clinical", table, "csv").replace(table, "switch.csv"))))
        self.assertEqual([row[:-1] for row in rows], command_rows)
        records = [json.loads(line) for line in saved.splitlines()]
        self.assertEqual(screen, [("refused: " + r["error"]) if "error" in r else r["candidates"][0]["name"]
                                  for r in records][:len(screen)])

    def test_a_refused_header_says_what_to_do_on_the_page(self):
        self.open_page("general")
        table = os.path.join(self.scratch, "clinical-lab.csv")
        write_table(table, 3, clinical_codes())
        self.run_table(table)
        self.wait_for(lambda d: "fit the clinical database: choose it" in d.find_element(By.ID, "batch-advice").text)
        for button in ("download-csv", "download-json"):
            self.assertFalse(self.driver.find_element(By.ID, button).is_enabled(), "an error is never a download")
        self.driver.find_element(By.XPATH, "//button[text()='Identify it on clinical']").click()
        status = self.wait_for_batch("clinical-lab.csv")
        self.assertIn("on clinical: 3 rows, 0 refused", status)
        # A strain column under another name: the button that uses it.
        named = os.path.join(self.scratch, "named.csv")
        with open(named, "w", newline="") as out:
            out.write("Strain ID,GERM,lab\r\nA,+,L1\r\n")
        self.driver.find_element(By.ID, "file").send_keys(named)
        self.wait_for(lambda d: "looks like the strain column: use it" in d.find_element(By.ID, "batch-status").text)
        self.assertNotIn("--", self.driver.find_element(By.ID, "batch-status").text)
        self.driver.find_element(By.XPATH, "//button[text()='Use \"Strain ID\" as the strain column']").click()
        self.wait_for(lambda d: "Keep this column in the records" in d.find_element(By.ID, "batch-status").text)
        self.driver.find_element(By.XPATH, "//button[text()='Keep \"lab\" in the records']").click()
        self.assertIn("1 rows, 0 refused", self.wait_for_batch("named.csv"))

    def test_a_long_table_stays_responsive_and_alone(self):
        """100,000 rows: the page answers while it runs, and a second file asks and never mixes (how long
        the page's tasks take is measured by bench/page_long_table.py, not here)."""
        self.open_page()
        big = os.path.join(self.scratch, "big.csv")
        write_table(big, 100000, clinical_codes(), refused_every=1000)
        small = os.path.join(self.scratch, "small.csv")
        write_table(small, 25, clinical_codes(), strain_prefix="T")
        self.run_table(big)
        # An identification while it runs is answered.
        self.show_view("identify")
        self.line().send_keys(CL8)
        self.wait_for_results(CL8)
        self.show_view("table")
        scroller = self.driver.find_element(By.ID, "batch-scroll")
        for fraction in (0.3, 0.6, 0.9):
            self.driver.execute_script("arguments[0].scrollTop = arguments[0].scrollHeight * arguments[1]",
                                       scroller, fraction)
            time.sleep(0.2)
        status = self.wait_for_batch("big.csv", 600)
        self.assertIn("100000 rows, 100 refused", status)
        self.driver.execute_script("arguments[0].scrollTop = arguments[0].scrollHeight / 2", scroller)
        time.sleep(0.3)
        drawn = self.driver.find_elements(By.CSS_SELECTOR, "#batch tbody tr[data-row]")
        self.assertLess(len(drawn), 200, "rows are drawn as they come into view")
        middle = int(drawn[len(drawn) // 2].get_attribute("data-row"))
        self.assertTrue(40000 < middle < 60000, middle)
        saved = self.downloaded("download-json", "big-clinical-records.jsonl")
        self.assertEqual(saved.count("\n"), 100000)
        # On a slow network, a second file while the first runs: asked, and no keeps the first alone.
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": 2000000, "uploadThroughput": -1})
        self.run_table(big)
        self.wait_for(lambda d: re.search(r": \d{3,} rows", d.find_element(By.ID, "batch-status").text), 60)
        self.driver.find_element(By.ID, "file").send_keys(small)
        alert = self.wait_for(expected_conditions.alert_is_present())
        self.assertIn("big.csv is still being identified", alert.text)
        alert.dismiss()
        self.assertIn("Identifying big.csv", self.driver.find_element(By.ID, "batch-status").text)
        # Yes stops it: only the second file's rows, in its own table and download.
        self.driver.find_element(By.ID, "file").send_keys(small)
        self.wait_for(expected_conditions.alert_is_present()).accept()
        self.assertIn("small.csv on clinical: 25 rows, 0 refused", self.wait_for_batch("small.csv"))
        time.sleep(0.5)
        strains = {r.find_elements(By.TAG_NAME, "td")[1].text
                   for r in self.driver.find_elements(By.CSS_SELECTOR, "#batch tbody tr[data-row]")}
        self.assertTrue(all(s.startswith("T-") for s in strains), strains)
        saved = self.downloaded("download-json", "small-clinical-records.jsonl")
        self.assertEqual(saved.count("\n"), 25)

    # Matrix

    def test_matrix_view(self):
        self.open_page()
        self.show_view("matrix")
        self.wait_for(lambda d: d.find_elements(By.CSS_SELECTOR, "#heat-map > svg"))
        cells = self.driver.find_elements(By.CSS_SELECTOR, "#heat-map > svg rect")
        self.assertEqual(len([c for c in cells if c.find_elements(By.TAG_NAME, "title")]), 28 * 28)
        self.assertIn("85 and over", self.driver.find_element(By.ID, "heat-map").text)
        # The codes stay in view as the map scrolls.
        box = self.driver.find_element(By.ID, "heat-map")
        self.driver.execute_script("arguments[0].scrollTop = 200", box)
        head_top, box_top = self.driver.execute_script(
            "return [document.querySelector('.heat-map-head').getBoundingClientRect().top,"
            " arguments[0].getBoundingClientRect().top]", box)
        self.assertLessEqual(abs(head_top - box_top), 2)
        # A name in the map opens its profile.
        self.driver.execute_script("arguments[0].scrollTop = 0", box)
        label = [t for t in self.driver.find_elements(By.CSS_SELECTOR, "#heat-map > svg text.species-label")
                 if t.text == "Candida tropicalis"][0]
        self.driver.execute_script(
            "arguments[0].dispatchEvent(new MouseEvent('click', {bubbles: true}))", label)
        self.wait_for(lambda d: d.find_element(By.ID, "profile").is_displayed())
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "#profile h3").text, "3. Candida tropicalis")

    def test_species_search_asks_the_server(self):
        """The list shows what the server's search finds, by any name, and says when it finds nothing."""
        self.open_page()
        self.show_view("matrix")
        cases = {"tropic": "3. Candida tropicalis", "C. albicans": "1. Candida albicans",
                 "candida  ALBICANS": "1. Candida albicans", "Clavispora": "9. Candida lusitaniae (Clavispora lusitaniae)",
                 "zzzz": None}
        for wanted, first in cases.items():
            search = self.driver.find_element(By.ID, "species-search")
            search.clear()
            search.send_keys(wanted)
            found = json.loads(self.driver.execute_script(
                "return fetch('/api/databases/clinical/species?search=' + encodeURIComponent(arguments[0]))"
                ".then(r => r.text())", wanted))
            expected = [f"{s['number']}. {s['name']}" for s in found]
            self.wait_for(lambda d: d.execute_script(
                "return [...document.querySelectorAll('#species-list li button')].map(b => b.textContent)") == expected)
            if first:
                self.assertIn(first, expected, wanted)
            else:
                self.assertEqual(expected, [])
                self.assertIn("No species has a name like", self.driver.find_element(By.ID, "species-search-status").text)

    def test_names_holding_markup_are_shown_as_text(self):
        self.open_page("markup")
        cell = self.cells()[0]
        self.assertEqual(cell.find_element(By.CSS_SELECTOR, ".code").text, 'x"><b>')
        self.line().send_keys("+-")
        self.wait_for_results("+-")
        self.assertEqual(self.shown_candidates()[0][0], "<img src=x onerror=alert(1)>")
        self.driver.find_element(By.CSS_SELECTOR, "#candidates .species-name").click()
        self.show_view("matrix")
        self.wait_for(lambda d: d.find_elements(By.CSS_SELECTOR, "#heat-map > svg"))
        counts = self.driver.execute_script(
            "return [document.querySelectorAll('img').length, document.querySelectorAll('b').length]")
        self.assertEqual(counts, [0, 0])
        with self.assertRaises(NoAlertPresentException):
            self.driver.switch_to.alert.text

    # Layout and accessibility

    def test_every_view_passes_axe_in_both_schemes(self):
        violations = []
        for scheme in ("light", "dark"):
            self.open_page()
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "media": "", "features": [{"name": "prefers-color-scheme", "value": scheme}]})
            background = self.driver.execute_script("return getComputedStyle(document.body).backgroundColor")
            self.assertEqual(background == "rgb(255, 255, 255)", scheme == "light", background)
            violations += self.accessibility_violations(f"{scheme}, empty entry")
            self.line().send_keys(CL8[:12])
            self.wait_for_results(CL8[:12])
            self.driver.find_element(By.CSS_SELECTOR, "#candidates .species-name").click()
            violations += self.accessibility_violations(f"{scheme}, identification and profile")
            for verdict_case in ("+" * 28, "0" * 12 + "+"):
                self.line().send_keys(Keys.CONTROL, "a")
                self.line().send_keys(verdict_case)
                self.wait_for_results(verdict_case)
                violations += self.accessibility_violations(f"{scheme}, {verdict_case}")
            table = os.path.join(self.scratch, "axe.csv")
            write_table(table, 30, clinical_codes(), refused_every=4)
            self.run_table(table)
            self.wait_for_batch("axe.csv")
            violations += self.accessibility_violations(f"{scheme}, table")
            self.show_view("matrix")
            self.wait_for(lambda d: d.find_elements(By.CSS_SELECTOR, "#heat-map > svg"))
            violations += self.accessibility_violations(f"{scheme}, matrix")
            self.show_view("history")
            violations += self.accessibility_violations(f"{scheme}, history")
        self.assertEqual(violations, [])

    def test_keyboard_reaches_the_answer(self):
        self.open_page()
        self.line().send_keys(CL8[:6])
        self.wait_for_results(CL8[:6])
        self.driver.refresh()
        self.wait_for(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
        ActionChains(self.driver).send_keys(Keys.TAB).perform()
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "skip-to-answer")
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "outcome")
        # From the grid, the first next test is a few Tab presses away.
        self.cells()[6].click()
        for presses in range(1, 14):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            if "next-test" in (self.driver.switch_to.active_element.get_attribute("class") or ""):
                break
        self.assertLessEqual(presses, 12)

    def test_layouts_and_screenshots(self):
        """The answer stays in view while entering; no horizontal scrolling; 44-pixel targets on touch."""
        sizes = ((390, 844), (768, 1024), (1280, 800))
        for width, height in sizes:
            self.open_page("general")
            self.driver.set_window_size(width, height)
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 1000})
            try:
                self.driver.find_element(By.ID, "strain").send_keys("CL-8")
                partial = "+-++-+-+--+-+++-"
                self.line().send_keys(partial)
                self.wait_for_results(partial)
                for view in VIEWS:
                    self.show_view(view)
                    overflow = self.driver.execute_script(
                        "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
                    self.assertLessEqual(overflow, 0, f"{view} at {width} px scrolls sideways")
                self.show_view("identify")
                last = self.cells()[-1]
                self.driver.execute_script("arguments[0].scrollIntoView({block: 'end'})", last)
                last.find_element(By.CSS_SELECTOR, ".state[data-state='-']").click()
                self.wait_for_results(self.grid_line())
                answer = "summary" if width < 1000 else "verdict"
                top, bottom = self.driver.execute_script(
                    "const r = document.getElementById(arguments[0]).getBoundingClientRect(); return [r.top, r.bottom]",
                    answer)
                self.assertTrue(0 <= top and bottom <= height, f"the answer is out of view at {width} px")
                self.driver.execute_script("window.scrollTo(0, 0)")
                if ARGS.screenshots:
                    self.driver.save_screenshot(os.path.join(ARGS.screenshots, f"serve-page-{width}x{height}.png"))
                self.driver.save_screenshot(os.path.join(ARGS.out, f"page-{width}x{height}.png"))
            finally:
                self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.open_page()
        self.driver.set_window_size(390, 844)
        sizes = self.driver.execute_script(
            "return [...document.querySelectorAll('#grid .state, .tab, #clear, #print')].map(b => {"
            " const r = b.getBoundingClientRect(); return [r.width, r.height]; })")
        self.assertTrue(all(w >= 44 and h >= 44 for w, h in sizes), min(sizes))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--axe", required=True, help="axe.min.js of the axe-core package")
    parser.add_argument("--out", required=True)
    parser.add_argument("--screenshots", help="also save the three layouts' screenshots here")
    ARGS, rest = parser.parse_known_args()
    os.makedirs(ARGS.out, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
