"""Tools for the browser build: a local server and a checker that plays the game in headless Chromium."""
