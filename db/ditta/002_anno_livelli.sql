-- Company database, version 2.

-- Level rows carry the year of the document they were copied from; a selection of year -1 is
-- the empty set to which rows are added.
ALTER TABLE VenduliniLiv ADD COLUMN Anno INTEGER;
