#!/usr/bin/env python3
"""Placeholder: replaced by the stand-in service."""
import sys
sys.exit(0)
