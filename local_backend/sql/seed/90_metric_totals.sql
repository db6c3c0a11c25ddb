-- The history above was partly written as it stands, without the triggers that keep the
-- dashboard's running totals: they are worked out again from the rows.
select app.rebuild_figures();
