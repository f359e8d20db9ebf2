-- Generator hooks for the engine's script bindings, loaded with tolua++5.1 -L.
--
-- What the stock generator does not do and the engine needs:
--  * every pointer result goes through toluafix_push, which C++ overloading turns into the object
--    push for engine objects and the plain push for everything else; `new` of the classes listed in
--    plain_new_classes (or of a module in plain_new_modules) uses toluafix_push_new_plain instead;
--    const-reference structure results of the modules in field_value_modules go through
--    toluafix_push_field, which records them with their owner so they keep a copy once it dies, those of
--    the other modules through toluafix_push_copy (a copy the script owns), and the pointer results in
--    field_results (into memory their object owns and may move) through toluafix_push_field too;
--  * a value made for the script (a result by value, `new`, `new_local`, an object a container gives up)
--    is owned until its push has handed it over (toluafix_MadeValue): a result by value goes through
--    toluafix_push_copy, `new_local` passes its hand-over to the collector into the push;
--  * an object's part of another class (`object.__Base__`) goes through toluafix_push_part, which
--    records it with the object so that it is refused once the object dies;
--  * every number fetch goes through toluafix_tonumber<T>, which saturates instead of casting;
--  * object fetches go through toluafix_tousertype<T>, which refuses non-nodes where a node is due;
--  * object checks go through toluafix_isusertype, the runtime's check with its answers cached;
--  * a structure argument passed by value or reference is fetched through toluafix_tovalue, which
--    raises the argument error for a value that only claims the type (its fetch gives null);
--  * an object argument of a type in nonnil_types (touches) refuses nil and forged values unless it
--    has a default or its module is in null_accepting_modules, as tolua_nonnil does;
--  * LUA_FUNCTION arguments: 'value' expected for nil, '[not function]' for other values, then the
--    handler reference;
--  * argument modifiers (empty macros in C++): tolua_nonnil refuses nil (and a value that is not really
--    of the type) for an object argument,
--    tolua_index_below_count / tolua_index_up_to_count check a container index against count(),
--    tolua_intkey makes an integer-key dictionary form pass a numeric text on to the text-key form
--    when the dictionary holds text keys, tolua_text_bytes cuts the count argument that follows a text
--    of bytes to the text's length, tolua_kept keeps such a text alive with the object that borrows it
--    (the new value, or self), tolua_no_zero_byte refuses a text holding a zero byte (a key that its
--    C string would cut short);
--  * the output is written only when generation succeeded (the stock generator leaves a partial file
--    behind on errors), type names that no class or list below declares are refused, and the
--    registered counts are printed.
--
-- Loaded through the generator's own dofile, which rewrites every "...)" in this file; varargs are
-- therefore only used in function headers and read through the injected `arg` table.

-- Engine classes whose `new` and `new_local` push plainly (the value is recorded, so it is cleared
-- when the engine destroys the object, but it is not kept alive by the script host).
local plain_new_classes = {
    ['CCNotificationCenter'] = true,
    ['CCNodeRGBA'] = true,
    ['CCLayerRGBA'] = true,
    ['CCAnimationFrame'] = true,
    ['CCDrawNode'] = true,
    ['engine::CCSceneEx'] = true,
}

-- Modules whose classes' `new` and `new_local` all push that way, so that a value of `new_local` (or of
-- a call of the class table) is collected once the script drops it.
local plain_new_modules = {
    ['studio'] = true,
}

-- Types that appear only in checks and pushes and get no class table.
local check_only_types = {
    ['CCControlSaturationBrightnessPicker'] = true,
    ['CCControlHuePicker'] = true,
    ['CCTouchDelegate'] = true,
    ['EGLTouchDelegate'] = true,
    ['std::vector<CCPoint*>'] = true,
    ['CCTextureProtocol'] = true,
    ['Tile'] = true,
    ['CCGLProgram'] = true,
    ['CCGridBase'] = true,
    ['SEL_CCControlHandler'] = true,
    ['tCCParticle'] = true,
    ['UIRelativeAlign'] = true,
    ['UIScrollInterface'] = true,
    ['ActionNode'] = true,
    ['rapidjson::Value'] = true,
    ['CCInputDelegate'] = true,
    ['CCProcessBase'] = true,
    ['DisplayType'] = true,
    ['CCBlendProtocol'] = true,
    ['CCArmatureData'] = true,
    ['CCAnimationData'] = true,
    ['CCMovementBoneData'] = true,
    ['CCDisplayData'] = true,
}

-- Classes a later module (the game's, the node-graph one, the editor-file one) uses whose class
-- tables the engine module registered.
local earlier_module_types = {
    ['CCScene'] = true,
    ['CCObject'] = true,
    ['CCNode'] = true,
    ['CCLayer'] = true,
    ['CCArray'] = true,
    ['CCDictionary'] = true,
    ['CCSize'] = true,
    ['CCCallFunc'] = true,
    ['CCPoint'] = true,
    ['CCRect'] = true,
    ['ccColor3B'] = true,
    ['CCTouch'] = true,
    ['CCEvent'] = true,
    ['CCComponent'] = true,
    ['CCNodeRGBA'] = true,
    ['CCSprite'] = true,
    ['CCTexture2D'] = true,
    ['CCTextureAtlas'] = true,
    ['ccBlendFunc'] = true,
    ['ccColor4B'] = true,
    ['CCAffineTransform'] = true,
}

-- Classes that binding files already use but whose own class declarations have not been written
-- yet. Each name leaves this list when its class declaration lands.
local pending_class_types = {
}

-- Enumerations that parameters use: fetched as numbers and cast to the enumeration.
local enum_types = {
    'ccGLServerState',
    'CCTextAlignment',
    'CCVerticalTextAlignment',
    'ccTouchesMode',
    'ResolutionPolicy',
    'ccDirectorProjection',
    'CCTexture2DPixelFormat',
    'CCProgressTimerType',
    'tCCPositionType',
    'tOrientation',
}

-- Engine-object references that scripts hold (counted so that a script can give back only what it
-- took): results the script owns, keyed by 'Class::luaName'; the calls that take or give back a
-- reference on self; and the calls through which a container gives up an object without releasing
-- it (C++ naming that object, null when none is given up), whose reference passes to the script.
local owned_results = {
    ['CCObject::copy'] = true,
    ['CCSet::copy'] = true,
    ['CCAnimation::copy'] = true,
    ['CCRenderTexture::newCCImage'] = true,
}
local owned_results_when = {
    ['CCTextureCache::addUIImage'] = 'key == NULL', -- a texture for no key is not cached
}
local self_references = {
    ['CCObject::retain'] = 'take',
    ['CCObject::release'] = 'give',
    ['CCObject::autorelease'] = 'give',
}
local handed_references = {
    ['CCArray::removeLastObject'] = 'bReleaseObj ? NULL : self->lastObject()',
    ['CCArray::removeObject'] = 'bReleaseObj || !self->containsObject(object) ? NULL : object',
    ['CCArray::removeObjectAtIndex'] = 'bReleaseObj ? NULL : self->objectAtIndex(index)',
    ['CCArray::replaceObjectAtIndex'] = 'bReleaseObject ? NULL : self->objectAtIndex(uIndex)',
}

local function reference_key(f)
    return (f:inclass() or '') .. '::' .. (f.lname or f.name)
end

local function has_modifier(decl, word)
    return decl.mod ~= nil and string.find(' ' .. decl.mod .. ' ', '[%s]' .. word .. '[%s]') ~= nil
end

-- Enumerations declared by name only: the pkg holds "typedef int Name;", the C++ side the real enum.
local base_preparse_hook = preparse_hook
function preparse_hook(package)
    for _, name in ipairs(enum_types) do
        global_enums[name] = true
    end
    if base_preparse_hook then
        base_preparse_hook(package)
    end
end

-- Pushes and fetches ----------------------------------------------------------------------------

local current_function = nil

-- Modules whose const-reference structure results are recorded with their owner (see
-- toluafix_push_field); the other modules' are pushed as copies (toluafix_push_copy), since what they
-- refer to need not be a field of self (a scroll view's content size is its container's).
local field_value_modules = {
    ['studio'] = true,
}

-- Pointer results into memory that self owns and may move or free, keyed by 'Class::luaName': field
-- values of self, which follow the memory when the object moves it (toluafix_moveFieldMemory).
local field_results = {
    ['CCTextureAtlas::getQuads'] = true,
}

local function is_const_reference(f)
    return f ~= nil and f.ptr == '&' and string.find(f.type, '^const ') ~= nil and f:inclass() ~= nil and
        not has_modifier(f, 'static') and f.name ~= 'new'
end

function get_push_function(t)
    local f = current_function
    if is_const_reference(f) then
        if field_value_modules[flags.n] then
            return 'toluafix_push_field<' .. f.parent.type .. ' >'
        end
        return 'toluafix_push_copy'
    end
    if f and f.ptr == '*' and field_results[reference_key(f)] then
        return 'toluafix_push_field<' .. f.parent.type .. ' >'
    end
    if f and f.name == 'new' and f.parent and (plain_new_classes[f.parent.type] or plain_new_modules[flags.n]) then
        return 'toluafix_push_new_plain'
    end
    if f and (f.name == 'new' or owned_results[reference_key(f)]) then
        return 'toluafix_push_owned'
    end
    return 'toluafix_push'
end

function get_to_function(t)
    return 'toluafix_tousertype<' .. t .. ' >'
end

function get_is_function(t)
    if t == 'LUA_FUNCTION' then
        return 'toluafix_checkFunction'
    end
    return 'toluafix_isusertype'
end

-- Object types that the native functions taking one read without a null check (a touch is always
-- read), and the modules whose functions take null for them instead (the editor-file widgets and
-- touch group treat a nil touch as no touch).
local nonnil_types = {
    ['CCTouch'] = true,
}
local null_accepting_modules = {
    ['studio'] = true,
}

-- An object argument that must not be nil or forged: marked tolua_nonnil, or of a type above with no
-- default.
local function needs_object(decl)
    return has_modifier(decl, 'tolua_nonnil') or
        (nonnil_types[decl.type] and not null_accepting_modules[flags.n] and decl.ptr == '*' and
            (decl.def == nil or decl.def == ''))
end

local base_outchecktype = classDeclaration.outchecktype
function classDeclaration:outchecktype(narg)
    if needs_object(self) then
        return '(tolua_isvaluenil(tolua_S,' .. narg .. ',&tolua_err) || !' .. get_is_function(self.type) ..
            '(tolua_S,' .. narg .. ',"' .. self.type .. '",0,&tolua_err))'
    end
    if has_modifier(self, 'tolua_intkey') then
        return '!toluafix_isintkey(tolua_S,' .. narg .. ',&tolua_err)'
    end
    return base_outchecktype(self, narg)
end

-- The function whose code is being written (its arguments' fetches name it in their errors).
local declaring_function = nil
local base_function_supcode = classFunction.supcode
function classFunction:supcode(local_constructor)
    declaring_function = self
    base_function_supcode(self, local_constructor)
    declaring_function = nil
end

local base_builddeclaration = classDeclaration.builddeclaration
function classDeclaration:builddeclaration(narg, cplusplus)
    if self.type == 'LUA_FUNCTION' then
        -- referenced in pre_call_hook, once self is known not to be null (no reference is made for
        -- a call that fails)
        return ' LUA_FUNCTION ' .. self.name .. ' = 0;'
    end
    local line = base_builddeclaration(self, narg, cplusplus)
    -- A structure by value or reference is read through the fetched address: null is an error.
    if declaring_function and self.dim == '' and (self.ptr == '' or self.ptr == '&') and not isbasic(self.type) then
        line = string.gsub(line, 'toluafix_tousertype<([^\n]-) >%(tolua_S,(%d+),', function(t, n)
            return 'toluafix_tovalue<' .. t .. ' >(tolua_S,' .. n .. ',"' .. declaring_function.lname .. '","' ..
                self.type .. '",'
        end, 1)
    end
    return line
end

-- Calls fn(argument, its script position) for every argument that takes a script position.
local function each_script_argument(f, fn)
    local narg = f:inclass() and 2 or 1
    local i = 1
    while f.args[i] do
        local a = f.args[i]
        if isbasic(a.type) ~= 'state' and a.type ~= 'void' then
            fn(a, narg)
            narg = narg + 1
        end
        i = i + 1
    end
end

-- Runs after self and the arguments are fetched and self is known not to be null: the index checks,
-- then the handler references (made only for a call that goes ahead).
function pre_call_hook(f)
    current_function = f
    local key = reference_key(f)
    if self_references[key] == 'take' then
        output('  toluafix_takeScriptReference(tolua_S,self->m_uID);')
    elseif self_references[key] == 'give' then
        output('  toluafix_giveBackOrRaise(tolua_S,self,"' .. f.lname .. '");')
    end
    -- A value that passed the check but is not really of the type (its fetch gave null) is refused
    -- where null is not allowed.
    each_script_argument(f, function(a, narg)
        if needs_object(a) and a.ptr == '*' then
            output('  if (!' .. a.name .. ') toluafix_notOfTypeError(tolua_S,' .. narg .. ',"' .. a.type .. '","' ..
                f.lname .. '");')
        end
    end)
    each_script_argument(f, function(a, narg)
        local bound = nil
        if has_modifier(a, 'tolua_index_below_count') then
            bound = a.name .. ' < self->count()'
        elseif has_modifier(a, 'tolua_index_up_to_count') then
            bound = a.name .. ' <= self->count()'
        end
        if bound then
            output('  if (!(' .. bound .. ')) toluafix_indexError(tolua_S,' .. narg .. ',"' .. f.lname .. '");')
        end
        if has_modifier(a, 'tolua_no_zero_byte') then
            output('  toluafix_checkNoZeroByte(tolua_S,' .. narg .. ',"' .. f.lname .. '");')
        end
    end)
    each_script_argument(f, function(a, narg)
        if a.type == 'LUA_FUNCTION' then
            output('  ' .. a.name .. ' = toluafix_refFunction(tolua_S,' .. narg .. ',0);')
        end
    end)
    local i = 1
    while f.args[i] do
        local a = f.args[i]
        if has_modifier(a, 'tolua_text_bytes') then
            local count = f.args[i + 1]
            if not count then
                error('#tolua_text_bytes needs a count argument after ' .. a.name .. ' in ' .. f.lname)
            end
            each_script_argument(f, function(b, narg)
                if b == a then
                    output('  ' .. count.name .. ' = toluafix_textLength(tolua_S,' .. narg .. ',' .. a.name .. ',' ..
                        count.name .. ');')
                end
            end)
        end
        i = i + 1
    end
    -- Last, right before the call: the object given up is the script's only once its reference is counted.
    if handed_references[key] then
        output('  engine::CCObject* toluafix_handed = ' .. handed_references[key] .. ';')
        output('  toluafix_MadeValue<engine::CCObject> toluafix_handedHold(tolua_S,toluafix_handed);')
    end
end

function post_call_hook(f)
    -- After the push: a constructor's new value is on top, a method's self at 1.
    local owner = f.name == 'new' and 'lua_gettop(tolua_S)' or '1'
    local key = reference_key(f)
    if handed_references[key] then
        output('  if (toluafix_handed) toluafix_takeScriptReference(tolua_S,toluafix_handed->m_uID);')
        output('  toluafix_handedHold.handedOver();')
    end
    if owned_results_when[key] then
        output('  if (' .. owned_results_when[key] .. ') {')
        output('   ' .. f.type .. '* toluafix_owned = (' .. f.type .. '*) toluafix_tousertype<' .. f.type ..
            ' >(tolua_S,lua_gettop(tolua_S),0);')
        output('   if (toluafix_owned) toluafix_takeScriptReference(tolua_S,toluafix_owned->m_uID);')
        output('  }')
    end
    each_script_argument(f, function(a, narg)
        if has_modifier(a, 'tolua_kept') then
            output('  toluafix_keepWith(tolua_S,' .. owner .. ',' .. narg .. ');')
        end
    end)
    current_function = nil
end

-- A struct reference whose default is a named constant stays one form with an optional argument (the
-- stock generator splits it into a form without the argument and one with it), fetched from the
-- constant itself when absent.
local base_param_object = param_object
function param_object(par)
    if string.find(par, '&%s*[%w_]+%s*=%s*[%w_]+%s*$') then
        return false
    end
    return base_param_object(par)
end

local base_struct_declaration = classDeclaration.builddeclaration
function classDeclaration:builddeclaration(narg, cplusplus)
    local line = base_struct_declaration(self, narg, cplusplus)
    if self.def ~= '' and self.ptr == '&' and not isbasic(self.type) then
        local default = string.gsub(self.def, '%W', '%%%0')
        line = string.gsub(line, '%(void%*%)&%(const [^%)]*%)' .. default, '(void*)&' .. self.def)
    end
    return line
end

-- Type names ------------------------------------------------------------------------------------

function pre_output_hook(package)
    -- Handlers are script functions, not a registered type.
    _usertype['LUA_FUNCTION'] = nil
    local unknown = {}
    for name in pairs(_usertype) do
        if not _global_classes[name] and not check_only_types[name] and not pending_class_types[name]
           and not earlier_module_types[name] then
            table.insert(unknown, name)
        end
    end
    if #unknown > 0 then
        table.sort(unknown)
        error('#unknown type names (declare them, or list them in tolua_hooks.lua): ' .. table.concat(unknown, ', '))
    end
end

-- Output ----------------------------------------------------------------------------------------

local buffer = nil
local buffer_target = nil

local base_write = write
function write(...)
    if buffer and _OUTPUT == _STDOUT and rawtype(arg[1]) ~= 'userdata' then
        for i = 1, arg.n do
            buffer[#buffer + 1] = tostring(arg[i])
        end
        return true
    end
    return base_write(unpack(arg, 1, arg.n))
end

local function count(text, pattern)
    local n = 0
    for _ in string.gmatch(text, pattern) do
        n = n + 1
    end
    return n
end

-- Every registered type, with the check the checked cast runs for it.
local function type_check_table()
    local names = {}
    for name in pairs(_usertype) do
        if not string.find(name, '[<>]') and name ~= 'SEL_CCControlHandler' then
            table.insert(names, name)
        end
    end
    table.sort(names)
    local lines = {
        '',
        '/* Checks behind the runtime\'s cast: one per registered type */',
        'static const toluafix_TypeCheck tolua_' .. flags.n .. '_type_checks[] = {',
    }
    for _, name in ipairs(names) do
        table.insert(lines, ' {"' .. name .. '", toluafix_typeCheckFor<' .. name .. ' >(), toluafix_lentCheckFor<' .. name .. ' >()},')
    end
    table.insert(lines, ' {NULL, NULL, NULL}')
    table.insert(lines, '};')
    table.insert(lines, '')
    table.insert(lines, 'const toluafix_TypeCheck* tolua_' .. flags.n .. '_type_checks_table(void)')
    table.insert(lines, '{')
    table.insert(lines, ' return tolua_' .. flags.n .. '_type_checks;')
    table.insert(lines, '}')
    table.insert(lines, '')
    return table.concat(lines, '\n')
end

-- A struct returned by value is a script-owned copy even while its class, whose registration
-- installs the collector, is still to come; without one the runtime would free the copy with
-- free(). Such collectors are installed with the types (the class's registration installs the
-- same function again).
local function register_unclassed_collectors(text)
    local open = string.match(text, 'TOLUA_API int tolua_' .. flags.n .. '_open.-\n}\n') or ''
    local lines = {}
    for name in string.gmatch(text, '\nstatic int tolua_collect_([%w_]+) %(') do
        if string.find(text, 'tolua_usertype%(tolua_S,"' .. name .. '"%);') and
            not string.find(open, 'tolua_cclass%(tolua_S,"[^"]*","' .. name .. '",') then
            table.insert(lines, ' luaL_getmetatable(tolua_S,"' .. name .. '"); lua_pushstring(tolua_S,".collector");' ..
                ' lua_pushcfunction(tolua_S,tolua_collect_' .. name .. '); lua_rawset(tolua_S,-3); lua_pop(tolua_S,1);')
        end
    end
    if #lines == 0 then
        return text
    end
    table.sort(lines)
    return (string.gsub(text, '(static void tolua_reg_types %(lua_State%* tolua_S%)\n{\n.-)(\n}\n)',
        function(body, tail)
            return body .. '\n' .. table.concat(lines, '\n') .. tail
        end, 1))
end

-- The kinds each argument check can accept (tolua_overloads.h), for the checks whose answers are
-- certain from the kind alone; checks of optional arguments are left out.
local kind_tests = {
    {'^!toluafix_isusertype%(tolua_S,(%d+),"[^"]*",0,&tolua_err%)$', 'kToluafixObjectKinds'},
    {'^%(tolua_isvaluenil%(tolua_S,(%d+),&tolua_err%) || !toluafix_isusertype%(tolua_S,%d+,"[^"]*",0,&tolua_err%)%)$',
        'kToluafixNonNilObjectKinds'},
    {'^!tolua_isnumber%(tolua_S,(%d+),0,&tolua_err%)$', 'kToluafixNumberKinds'},
    {'^!tolua_isstring%(tolua_S,(%d+),0,&tolua_err%)$', 'kToluafixTextKinds'},
    {'^!tolua_isboolean%(tolua_S,(%d+),0,&tolua_err%)$', 'kToluafixBooleanKinds'},
    {'^!tolua_isusertable%(tolua_S,(%d+),"[^"]*",0,&tolua_err%)$', 'kToluafixClassTableKinds'},
}

-- A form of an overloaded function that passes failed calls on to another form first tests the count
-- and kinds of its arguments, and passes the call on at once when they cannot fit; its full checks
-- (and the error of the last form) stay as they are.
local function add_overload_kind_tests(body)
    if not string.find(body, '\ntolua_lerror:\n return tolua_[%w_]+%(tolua_S%);') then
        return body
    end
    return (string.gsub(body, '\n if %(\n(.-)\n %)\n  goto tolua_lerror;', function(conditions)
        local tests = {}
        for line in string.gmatch(conditions .. '\n', '([^\n]*)\n') do
            local check = string.gsub(string.gsub(line, '^%s+', ''), '%s*||$', '')
            local count = string.match(check, '^!tolua_isnoobj%(tolua_S,(%d+),&tolua_err%)$')
            if count then
                table.insert(tests, 1, 'lua_gettop(tolua_S) >= ' .. count)
            end
            for _, test in ipairs(kind_tests) do
                local narg = string.match(check, test[1])
                if narg then
                    table.insert(tests, 'toluafix_kindNotIn(tolua_S,' .. narg .. ',' .. test[2] .. ')')
                end
            end
        end
        local quick = ''
        if #tests > 0 then
            quick = '\n if (' .. table.concat(tests, ' || ') .. ')\n  goto tolua_lerror;'
        end
        return quick .. '\n if (\n' .. conditions .. '\n )\n  goto tolua_lerror;'
    end, 1))
end

-- A method that checks self and later fetches it does both in one step (toluafix_isself), which
-- reads the value's class table once; the answers and errors stay those of the two steps.
local function fuse_self_check(body)
    local check = '\n     !toluafix_isusertype%(tolua_S,1,("[^"\n]*"),0,&tolua_err%)'
    local fetch = '\n  ([^\n]-)%* self = %(([^\n]-)%*%)  toluafix_tousertype<([^\n]-) >%(tolua_S,1,0%);'
    if count(body, check) ~= 1 or count(body, fetch) ~= 1 then
        return body
    end
    local at_check = string.find(body, check)
    local at_fetch, _, declared, cast, t = string.find(body, fetch)
    if at_fetch < at_check then
        return body
    end
    body = string.gsub(body, check, '\n     !toluafix_isself<' .. t .. ' >(tolua_S,%1,&tolua_err,&toluafix_self)', 1)
    body = string.gsub(body, fetch, function()
        return '\n  ' .. declared .. '* self = (' .. cast .. '*) toluafix_self;'
    end, 1)
    return (string.gsub(body, '^(\nstatic int [%w_]+%(lua_State%* tolua_S%)\n{\n)', '%1 ' .. t .. '* toluafix_self = nullptr;\n', 1))
end

-- A number argument's check keeps the number it read, and the argument's fetch uses it: the stack is
-- read once for both. 0 is fetched again, since it may stand for an absent argument with a default.
local function fuse_number_checks(body)
    local check = '\n     %(lua_type%(tolua_S,(%d+)%) != LUA_TNUMBER && !tolua_isnumber%(tolua_S,%d+,(%d),&tolua_err%)%)'
    local checked = {}
    for narg in string.gmatch(body, check) do
        checked[narg] = (checked[narg] or 0) + 1
    end
    local fusable = {}
    for narg, n in pairs(checked) do
        local at_check = string.find(body, '\n     %(lua_type%(tolua_S,' .. narg .. '%) != LUA_TNUMBER')
        local at_fetch = string.find(body, 'toluafix_tonumber<[^\n>]*>%(tolua_S,' .. narg .. ',')
        if n == 1 and at_fetch and at_fetch > at_check then
            table.insert(fusable, narg)
        end
    end
    if #fusable == 0 then
        return body
    end
    table.sort(fusable)
    local declarations = {}
    for _, narg in ipairs(fusable) do
        body = string.gsub(body, '\n     %(lua_type%(tolua_S,' .. narg .. '%) != LUA_TNUMBER && !tolua_isnumber%(tolua_S,' .. narg .. ',(%d),&tolua_err%)%)',
            '\n     !toluafix_isnumberArg(tolua_S,' .. narg .. ',%1,&tolua_err,&toluafix_n' .. narg .. ')', 1)
        body = string.gsub(body, 'toluafix_tonumber(<[^\n>]*>)%(tolua_S,' .. narg .. ',',
            'toluafix_numberArg%1(toluafix_n' .. narg .. ',tolua_S,' .. narg .. ',')
        table.insert(declarations, ' lua_Number toluafix_n' .. narg .. ' = 0;\n')
    end
    return (string.gsub(body, '^(\nstatic int [%w_]+%(lua_State%* tolua_S%)\n{\n)', '%1' .. table.concat(declarations), 1))
end

-- An array variable's getter and setter take their owner from the table the runtime made for the
-- array (argument 1, whose ".self" a script can change): the owner is checked as a method's self.
local function check_array_owners(text)
    local names = {}
    for name, get, set in string.gmatch(text, 'tolua_array%(tolua_S,"([^"]+)",([%w_]+),([%w_]+)%);') do
        names[get] = name
        names[set] = name
    end
    text = string.gsub(text, '(\nstatic int (tolua_[gs]et_[%w_]+)%(lua_State%* tolua_S%)\n{\n.-\n}\n)', function(body, fn)
        if not names[fn] then
            return body
        end
        local fetch = '\n lua_pushstring%(tolua_S,"%.self"%);\n lua_rawget%(tolua_S,1%);\n self = %(([^\n]-)%*%)  lua_touserdata%(tolua_S,%-1%);'
        local checked, n = string.gsub(body, fetch, function(t)
            return '\n self = (' .. t .. '*)  toluafix_arraySelf<' .. t .. ' >(tolua_S,"const ' .. t .. '");\n' ..
                ' if (!self) tolua_error(tolua_S,"invalid \'self\' in accessing variable \'' .. names[fn] .. '\'",NULL);'
        end, 1)
        if n ~= 1 then
            error('#the array accessor ' .. fn .. ' does not fetch its owner as expected')
        end
        return checked
    end)
    return text
end

local function postprocess(text)
    text = string.gsub(text, '(\nstatic int tolua_[%w_]+%(lua_State%* tolua_S%)\n{\n.-\n}\n)', add_overload_kind_tests)
    text = string.gsub(text, '(\nstatic int tolua_[%w_]+%(lua_State%* tolua_S%)\n{\n.-\n}\n)', fuse_self_check)
    -- A number argument is most often a number: that answer takes one step.
    text = string.gsub(text, '\n     !tolua_isnumber%(tolua_S,(%d+),(%d),&tolua_err%)',
        '\n     (lua_type(tolua_S,%1) != LUA_TNUMBER && !tolua_isnumber(tolua_S,%1,%2,&tolua_err))')
    text = string.gsub(text, '(\n#include "tolua%+%+%.h"\n)', '%1#include "tolua/tolua_overloads.h"\n', 1)
    -- The pushes get typed pointers, so overloading can tell engine objects from plain values.
    text = string.gsub(text, '(toluafix_push[%w_]*%(tolua_S,)%(void%*%)', '%1')
    text = string.gsub(text, '(toluafix_push_field<[%w_:]+ >%(tolua_S,)%(void%*%)', '%1')
    -- A value made for the script is owned until the collector owns it, so that an error raised within its
    -- push (a finalizer run at an allocation) cannot lose it: a result by value is pushed as a copy
    -- (toluafix_push_copy), and `new_local` hands its value to the collector within its push.
    text = string.gsub(text, '\n#ifdef __cplusplus\n%s*void%* tolua_obj = Mtolua_new%(%([^\n]-%)%(tolua_ret%)%);\n' ..
        '%s*toluafix_push%(tolua_S,tolua_obj,("[^"\n]*")%);\n%s*tolua_register_gc%(tolua_S,lua_gettop%(tolua_S%)%);\n' ..
        '#else\n.-\n#endif\n', '\n    toluafix_push_copy(tolua_S,&tolua_ret,%1);\n')
    text = string.gsub(text, '(toluafix_push_[%w_]+%(tolua_S,tolua_ret,"[^"\n]*")%);\n%s*tolua_register_gc%(tolua_S,lua_gettop%(tolua_S%)%);',
        '%1,true);')
    if string.find(text, 'tolua_register_gc', 1, true) or string.find(text, 'tolua_obj', 1, true) then
        error('#a value made for the script that is not handed to the collector within its push')
    end
    -- Number fetches: enumerations first (the stock code casts through int), then every other type.
    text = string.gsub(text, '%(([%w_ :]-)%)%s*%(int%)%s*tolua_tonumber%(', '(%1) toluafix_tonumber<%1>(')
    text = string.gsub(text, '%(([%w_ :]-)%)%s*tolua_tonumber%(', '(%1) toluafix_tonumber<%1>(')
    text = string.gsub(text, '(\nstatic int tolua_[%w_]+%(lua_State%* tolua_S%)\n{\n.-\n}\n)', fuse_number_checks)
    -- No argument past the last is the usual answer: one step, without the call into the runtime.
    text = string.gsub(text, '\n     !tolua_isnoobj%(tolua_S,(%d+),&tolua_err%)',
        '\n     (lua_gettop(tolua_S) >= %1 && !tolua_isnoobj(tolua_S,%1,&tolua_err))')
    text = register_unclassed_collectors(text)
    -- `delete` gives back only a reference the script holds (toluafix_deleteHeld): an engine object the
    -- script holds none on is refused rather than released under its other holders.
    text = string.gsub(text, '(\nstatic int tolua_[%w_]+_delete00%(lua_State%* tolua_S%)\n{\n.-)Mtolua_delete%(self%);',
        '%1toluafix_deleteHeld(tolua_S,self);')
    -- A structure assigned to a field is fetched checked, as structure arguments are.
    text = string.gsub(text, '\n(  self%->[%w_]+ = %*%(%(([%w_:]+)%*%)  )toluafix_tousertype<[%w_:]+ >%(tolua_S,2,0%)%)',
        '\n%1toluafix_tovalue<%2 >(tolua_S,2,NULL,"%2",0))')
    -- A collector frees only a value of its class (or its constant form) that the script owns, once,
    -- and releases an engine object only for a reference the script still holds (toluafix_collect).
    text = string.gsub(text, '(static int tolua_collect_[%w_]+ %(lua_State%* tolua_S%)\n{\n) ([^\n]-)%* self = %(%2%*%) ' ..
        'tolua_tousertype%(tolua_S,1,0%);\n%s*Mtolua_delete%(self%);', '%1 toluafix_collect<%2 >(tolua_S,"const %2");')
    -- Getters and setters check self as methods do (a constant value has the variables too), arrays
    -- the owner their table names.
    text = string.gsub(text, '(\nstatic int tolua_[gs]et_[%w_]+%(lua_State%* tolua_S%)\n{\n  ([^\n]-)%* self = %(%2%*%)  )' ..
        'toluafix_tousertype<%2 >%(tolua_S,1,0%);', '%1toluafix_accessorSelf<%2 >(tolua_S,"const %2");')
    -- An object's part of another class is recorded with the object (toluafix_push_part).
    text = string.gsub(text, '(\nstatic int tolua_get_[%w_]+%(lua_State%* tolua_S%)\n{\n.-\n}\n)', function(body)
        return (string.gsub(body, '\n(%s*)toluafix_push%(tolua_S,(static_cast<[%w_:]+%*>%(self%)), ("[^"]*")%);',
            '\n%1toluafix_push_part(tolua_S,self,%2,%3);'))
    end)
    -- A structure field's value is recorded with its owner (toluafix_push_field).
    text = string.gsub(text, '(\nstatic int tolua_get_[%w_]+%(lua_State%* tolua_S%)\n{\n.-\n}\n)', function(body)
        local owner = string.match(body, '^\nstatic int [%w_]+%(lua_State%* tolua_S%)\n{\n  ([^\n]-)%* self = ')
        if not owner then
            return body
        end
        return (string.gsub(body, 'toluafix_push%(tolua_S,&self%->', 'toluafix_push_field<' .. owner .. ' >(tolua_S,&self->'))
    end)
    text = check_array_owners(text)
    if string.find(text, '\n%s*toluafix_push%(tolua_S,static_cast<') then
        error('#a part of an object that is not recorded with it')
    end
    if count(text, 'static int tolua_collect_') ~= count(text, 'toluafix_collect<') then
        error('#a collector that does not check self')
    end
    for fn, body in string.gmatch(text, '\nstatic int (tolua_[gs]et_[%w_]+)%(lua_State%* tolua_S%)\n({\n.-\n}\n)') do
        if string.find(body, 'toluafix_tousertype<[^\n]- >%(tolua_S,1,') or string.find(body, 'lua_touserdata%(tolua_S,%-1%)') then
            error('#the accessor ' .. fn .. ' does not check self')
        end
    end
    -- A method bound through an outside helper names its Lua name in the invalid-self error.
    text = string.gsub(text, "invalid 'self' in function 'toluafix_%w+_([%w_]+)'", "invalid 'self' in function '%1'")
    -- A type still waiting for its class declaration has a collector for its copies but no class that
    -- registers it yet.
    text = string.gsub(text, '\nstatic int (tolua_collect_[%w_]+ %(lua_State%* tolua_S%))', '\n[[maybe_unused]] static int %1')
    -- This code is only ever built as C++.
    text = string.gsub(text, '#ifdef __cplusplus\n(%s*tolua_cclass%([^\n]*\n)%s*#else\n[^\n]*\n%s*#endif\n', '%1')
    text = text .. type_check_table()
    return text
end

local function report(text)
    local open = string.match(text, 'TOLUA_API int tolua_' .. flags.n .. '_open.-\n}\n') or ''
    print(string.format(
        'tolua %s: %d types, %d classes, %d functions, %d variables, %d arrays, %d constants',
        flags.n,
        count(text, '\n%s*tolua_usertype%(tolua_S,'),
        count(open, 'tolua_cclass%(tolua_S,'),
        count(open, 'tolua_function%(tolua_S,'),
        count(open, 'tolua_variable%(tolua_S,'),
        count(open, 'tolua_array%(tolua_S,'),
        count(open, 'tolua_constant%(tolua_S,')))
end

local base_writeto = writeto
function writeto(name)
    if name ~= nil and name == flags.o then
        buffer = {}
        buffer_target = name
        return true
    end
    if name == nil and buffer then
        local text = postprocess(table.concat(buffer))
        buffer = nil
        local file, message = io.open(buffer_target, 'w')
        if not file then
            error('#' .. message)
        end
        file:write(text)
        file:close()
        report(text)
        return true
    end
    return base_writeto(name)
end
