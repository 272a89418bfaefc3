"""Draws the Heartline picture set from assets/manifest.jsonc (see generate.py)."""
