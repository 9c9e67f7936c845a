-- Company database, version 4.

-- An invoice line keeps its discounted unit price, so that a line sold at quantity 0 hands it
-- on to the receipt made from the invoice.
ALTER TABLE FatDett ADD COLUMN ValUnitarioScont DOUBLE PRECISION;
