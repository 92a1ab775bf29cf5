set pagination off
break malloc
commands
silent
bt 4
continue
end
continue
