-- A table clients may write, guarded as every such table is.
\ir shift_notes.sql
grant select, insert (shift_id, note), update (note), delete on public."SHIFT_NOTES" to authenticated;
select app.install_guard('SHIFT_NOTES', 'shift_c', 'crear notas', 'shift_u', 'modificar notas', 'shift_d',
                         'eliminar notas');
