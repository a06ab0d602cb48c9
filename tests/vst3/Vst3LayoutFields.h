// Every record, vtable, interface id and constant of interfaces/Vst3.h, as
// lists that a translation unit expands against its own declarations: ours in
// OurVst3Layout.cpp, the reference headers in ReferenceVst3Layout.cpp. Each entry
// names ours first and the reference's counterpart after it; results are
// labelled with our names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// RECORD(ours, reference) gives a record's size, FIELD(ours, field,
// reference, referenceField) a field's offset.
// clang-format off
#define VST3_LAYOUT_RECORDS(RECORD, FIELD)                                                     \
    RECORD(PFactoryInfo, v3_factory_info)                                                      \
    FIELD(PFactoryInfo, vendor, v3_factory_info, vendor)                                       \
    FIELD(PFactoryInfo, url, v3_factory_info, url)                                             \
    FIELD(PFactoryInfo, email, v3_factory_info, email)                                         \
    FIELD(PFactoryInfo, flags, v3_factory_info, flags)                                         \
    RECORD(PClassInfo, v3_class_info)                                                          \
    FIELD(PClassInfo, cid, v3_class_info, class_id)                                            \
    FIELD(PClassInfo, cardinality, v3_class_info, cardinality)                                 \
    FIELD(PClassInfo, category, v3_class_info, category)                                       \
    FIELD(PClassInfo, name, v3_class_info, name)                                               \
    RECORD(PClassInfo2, v3_class_info_2)                                                       \
    FIELD(PClassInfo2, cid, v3_class_info_2, class_id)                                         \
    FIELD(PClassInfo2, cardinality, v3_class_info_2, cardinality)                              \
    FIELD(PClassInfo2, category, v3_class_info_2, category)                                    \
    FIELD(PClassInfo2, name, v3_class_info_2, name)                                            \
    FIELD(PClassInfo2, classFlags, v3_class_info_2, class_flags)                               \
    FIELD(PClassInfo2, subCategories, v3_class_info_2, sub_categories)                         \
    FIELD(PClassInfo2, vendor, v3_class_info_2, vendor)                                        \
    FIELD(PClassInfo2, version, v3_class_info_2, version)                                      \
    FIELD(PClassInfo2, sdkVersion, v3_class_info_2, sdk_version)                               \
    RECORD(PClassInfoW, v3_class_info_3)                                                       \
    FIELD(PClassInfoW, cid, v3_class_info_3, class_id)                                         \
    FIELD(PClassInfoW, cardinality, v3_class_info_3, cardinality)                              \
    FIELD(PClassInfoW, category, v3_class_info_3, category)                                    \
    FIELD(PClassInfoW, name, v3_class_info_3, name)                                            \
    FIELD(PClassInfoW, classFlags, v3_class_info_3, class_flags)                               \
    FIELD(PClassInfoW, subCategories, v3_class_info_3, sub_categories)                         \
    FIELD(PClassInfoW, vendor, v3_class_info_3, vendor)                                        \
    FIELD(PClassInfoW, version, v3_class_info_3, version)                                      \
    FIELD(PClassInfoW, sdkVersion, v3_class_info_3, sdk_version)                               \
    RECORD(BusInfo, v3_bus_info)                                                               \
    FIELD(BusInfo, mediaType, v3_bus_info, media_type)                                         \
    FIELD(BusInfo, direction, v3_bus_info, direction)                                          \
    FIELD(BusInfo, channelCount, v3_bus_info, channel_count)                                   \
    FIELD(BusInfo, name, v3_bus_info, bus_name)                                                \
    FIELD(BusInfo, busType, v3_bus_info, bus_type)                                             \
    FIELD(BusInfo, flags, v3_bus_info, flags)                                                  \
    RECORD(RoutingInfo, v3_routing_info)                                                       \
    FIELD(RoutingInfo, mediaType, v3_routing_info, media_type)                                 \
    FIELD(RoutingInfo, busIndex, v3_routing_info, bus_idx)                                     \
    FIELD(RoutingInfo, channel, v3_routing_info, channel)                                      \
    RECORD(ProcessSetup, v3_process_setup)                                                     \
    FIELD(ProcessSetup, processMode, v3_process_setup, process_mode)                           \
    FIELD(ProcessSetup, symbolicSampleSize, v3_process_setup, symbolic_sample_size)            \
    FIELD(ProcessSetup, maxSamplesPerBlock, v3_process_setup, max_block_size)                  \
    FIELD(ProcessSetup, sampleRate, v3_process_setup, sample_rate)                             \
    RECORD(AudioBusBuffers, v3_audio_bus_buffers)                                              \
    FIELD(AudioBusBuffers, numChannels, v3_audio_bus_buffers, num_channels)                    \
    FIELD(AudioBusBuffers, silenceFlags, v3_audio_bus_buffers, channel_silence_bitset)         \
    FIELD(AudioBusBuffers, channelBuffers32, v3_audio_bus_buffers, channel_buffers_32)         \
    FIELD(AudioBusBuffers, channelBuffers64, v3_audio_bus_buffers, channel_buffers_64)         \
    RECORD(Chord, v3_chord)                                                                    \
    FIELD(Chord, keyNote, v3_chord, key_note)                                                  \
    FIELD(Chord, rootNote, v3_chord, root_note)                                                \
    FIELD(Chord, chordMask, v3_chord, chord_mask)                                              \
    RECORD(FrameRate, v3_frame_rate)                                                           \
    FIELD(FrameRate, framesPerSecond, v3_frame_rate, fps)                                      \
    FIELD(FrameRate, flags, v3_frame_rate, flags)                                              \
    RECORD(ProcessContext, v3_process_context)                                                 \
    FIELD(ProcessContext, state, v3_process_context, state)                                    \
    FIELD(ProcessContext, sampleRate, v3_process_context, sample_rate)                         \
    FIELD(ProcessContext, projectTimeSamples, v3_process_context, project_time_in_samples)     \
    FIELD(ProcessContext, systemTime, v3_process_context, system_time_ns)                      \
    FIELD(ProcessContext, continuousTimeSamples, v3_process_context, continuous_time_in_samples) \
    FIELD(ProcessContext, projectTimeMusic, v3_process_context, project_time_quarters)         \
    FIELD(ProcessContext, barPositionMusic, v3_process_context, bar_position_quarters)         \
    FIELD(ProcessContext, cycleStartMusic, v3_process_context, cycle_start_quarters)           \
    FIELD(ProcessContext, cycleEndMusic, v3_process_context, cycle_end_quarters)               \
    FIELD(ProcessContext, tempo, v3_process_context, bpm)                                      \
    FIELD(ProcessContext, timeSigNumerator, v3_process_context, time_sig_numerator)            \
    FIELD(ProcessContext, timeSigDenominator, v3_process_context, time_sig_denom)              \
    FIELD(ProcessContext, chord, v3_process_context, chord)                                    \
    FIELD(ProcessContext, smpteOffsetSubframes, v3_process_context, smpte_offset_subframes)    \
    FIELD(ProcessContext, frameRate, v3_process_context, frame_rate)                           \
    FIELD(ProcessContext, samplesToNextClock, v3_process_context, samples_to_next_clock)       \
    RECORD(ProcessData, v3_process_data)                                                       \
    FIELD(ProcessData, processMode, v3_process_data, process_mode)                             \
    FIELD(ProcessData, symbolicSampleSize, v3_process_data, symbolic_sample_size)              \
    FIELD(ProcessData, numSamples, v3_process_data, nframes)                                   \
    FIELD(ProcessData, numInputs, v3_process_data, num_input_buses)                            \
    FIELD(ProcessData, numOutputs, v3_process_data, num_output_buses)                          \
    FIELD(ProcessData, inputs, v3_process_data, inputs)                                        \
    FIELD(ProcessData, outputs, v3_process_data, outputs)                                      \
    FIELD(ProcessData, inputParameterChanges, v3_process_data, input_params)                   \
    FIELD(ProcessData, outputParameterChanges, v3_process_data, output_params)                 \
    FIELD(ProcessData, inputEvents, v3_process_data, input_events)                             \
    FIELD(ProcessData, outputEvents, v3_process_data, output_events)                           \
    FIELD(ProcessData, processContext, v3_process_data, ctx)                                   \
    RECORD(ParameterInfo, v3_param_info)                                                       \
    FIELD(ParameterInfo, id, v3_param_info, param_id)                                          \
    FIELD(ParameterInfo, title, v3_param_info, title)                                          \
    FIELD(ParameterInfo, shortTitle, v3_param_info, short_title)                               \
    FIELD(ParameterInfo, units, v3_param_info, units)                                          \
    FIELD(ParameterInfo, stepCount, v3_param_info, step_count)                                 \
    FIELD(ParameterInfo, defaultNormalizedValue, v3_param_info, default_normalised_value)      \
    FIELD(ParameterInfo, unitId, v3_param_info, unit_id)                                       \
    FIELD(ParameterInfo, flags, v3_param_info, flags)                                          \
    RECORD(UnitInfo, v3_unit_info)                                                             \
    FIELD(UnitInfo, id, v3_unit_info, id)                                                      \
    FIELD(UnitInfo, parentUnitId, v3_unit_info, parent_unit_id)                                \
    FIELD(UnitInfo, name, v3_unit_info, name)                                                  \
    FIELD(UnitInfo, programListId, v3_unit_info, program_list_id)                              \
    RECORD(ProgramListInfo, v3_program_list_info)                                              \
    FIELD(ProgramListInfo, id, v3_program_list_info, id)                                       \
    FIELD(ProgramListInfo, name, v3_program_list_info, name)                                   \
    FIELD(ProgramListInfo, programCount, v3_program_list_info, programCount)

// VTABLE(ours, reference) gives a whole vtable's size, SLOT(ours, method,
// reference, referenceMethod) a function pointer's offset from the vtable's
// start, the slots of the interfaces it extends included.
#define VST3_LAYOUT_VTABLES(VTABLE, SLOT)                                                      \
    VTABLE(FUnknownVtbl, v3_funknown)                                                          \
    SLOT(FUnknownVtbl, queryInterface, v3_funknown, query_interface)                           \
    SLOT(FUnknownVtbl, addRef, v3_funknown, ref)                                               \
    SLOT(FUnknownVtbl, release, v3_funknown, unref)                                            \
    VTABLE(IPluginBaseVtbl, v3_plugin_base)                                                    \
    SLOT(IPluginBaseVtbl, initialize, v3_plugin_base, initialize)                              \
    SLOT(IPluginBaseVtbl, terminate, v3_plugin_base, terminate)                                \
    VTABLE(IPluginFactoryVtbl, v3_plugin_factory)                                              \
    SLOT(IPluginFactoryVtbl, getFactoryInfo, v3_plugin_factory, get_factory_info)              \
    SLOT(IPluginFactoryVtbl, countClasses, v3_plugin_factory, num_classes)                     \
    SLOT(IPluginFactoryVtbl, getClassInfo, v3_plugin_factory, get_class_info)                  \
    SLOT(IPluginFactoryVtbl, createInstance, v3_plugin_factory, create_instance)               \
    VTABLE(IPluginFactory2Vtbl, v3_plugin_factory_2)                                           \
    SLOT(IPluginFactory2Vtbl, getClassInfo2, v3_plugin_factory_2, get_class_info_2)            \
    VTABLE(IPluginFactory3Vtbl, v3_plugin_factory_3)                                           \
    SLOT(IPluginFactory3Vtbl, getClassInfoUnicode, v3_plugin_factory_3, get_class_info_utf16)  \
    SLOT(IPluginFactory3Vtbl, setHostContext, v3_plugin_factory_3, set_host_context)           \
    VTABLE(IBStreamVtbl, v3_bstream)                                                           \
    SLOT(IBStreamVtbl, read, v3_bstream, read)                                                 \
    SLOT(IBStreamVtbl, write, v3_bstream, write)                                               \
    SLOT(IBStreamVtbl, seek, v3_bstream, seek)                                                 \
    SLOT(IBStreamVtbl, tell, v3_bstream, tell)                                                 \
    VTABLE(IComponentVtbl, v3_component)                                                       \
    SLOT(IComponentVtbl, getControllerClassId, v3_component, get_controller_class_id)          \
    SLOT(IComponentVtbl, setIoMode, v3_component, set_io_mode)                                 \
    SLOT(IComponentVtbl, getBusCount, v3_component, get_bus_count)                             \
    SLOT(IComponentVtbl, getBusInfo, v3_component, get_bus_info)                               \
    SLOT(IComponentVtbl, getRoutingInfo, v3_component, get_routing_info)                       \
    SLOT(IComponentVtbl, activateBus, v3_component, activate_bus)                              \
    SLOT(IComponentVtbl, setActive, v3_component, set_active)                                  \
    SLOT(IComponentVtbl, setState, v3_component, set_state)                                    \
    SLOT(IComponentVtbl, getState, v3_component, get_state)                                    \
    VTABLE(IParamValueQueueVtbl, v3_param_value_queue)                                         \
    SLOT(IParamValueQueueVtbl, getParameterId, v3_param_value_queue, get_param_id)             \
    SLOT(IParamValueQueueVtbl, getPointCount, v3_param_value_queue, get_point_count)           \
    SLOT(IParamValueQueueVtbl, getPoint, v3_param_value_queue, get_point)                      \
    SLOT(IParamValueQueueVtbl, addPoint, v3_param_value_queue, add_point)                      \
    VTABLE(IParameterChangesVtbl, v3_param_changes)                                            \
    SLOT(IParameterChangesVtbl, getParameterCount, v3_param_changes, get_param_count)          \
    SLOT(IParameterChangesVtbl, getParameterData, v3_param_changes, get_param_data)            \
    SLOT(IParameterChangesVtbl, addParameterData, v3_param_changes, add_param_data)            \
    VTABLE(IEventListVtbl, v3_event_list)                                                      \
    SLOT(IEventListVtbl, getEventCount, v3_event_list, get_event_count)                        \
    SLOT(IEventListVtbl, getEvent, v3_event_list, get_event)                                   \
    SLOT(IEventListVtbl, addEvent, v3_event_list, add_event)                                   \
    VTABLE(IAudioProcessorVtbl, v3_audio_processor)                                            \
    SLOT(IAudioProcessorVtbl, setBusArrangements, v3_audio_processor, set_bus_arrangements)    \
    SLOT(IAudioProcessorVtbl, getBusArrangement, v3_audio_processor, get_bus_arrangement)      \
    SLOT(IAudioProcessorVtbl, canProcessSampleSize, v3_audio_processor, can_process_sample_size) \
    SLOT(IAudioProcessorVtbl, getLatencySamples, v3_audio_processor, get_latency_samples)      \
    SLOT(IAudioProcessorVtbl, setupProcessing, v3_audio_processor, setup_processing)           \
    SLOT(IAudioProcessorVtbl, setProcessing, v3_audio_processor, set_processing)               \
    SLOT(IAudioProcessorVtbl, process, v3_audio_processor, process)                            \
    SLOT(IAudioProcessorVtbl, getTailSamples, v3_audio_processor, get_tail_samples)            \
    VTABLE(IProcessContextRequirementsVtbl, v3_process_context_requirements)                   \
    SLOT(IProcessContextRequirementsVtbl, getProcessContextRequirements,                       \
         v3_process_context_requirements, get_process_context_requirements)                    \
    VTABLE(IComponentHandlerVtbl, v3_component_handler)                                        \
    SLOT(IComponentHandlerVtbl, beginEdit, v3_component_handler, begin_edit)                   \
    SLOT(IComponentHandlerVtbl, performEdit, v3_component_handler, perform_edit)               \
    SLOT(IComponentHandlerVtbl, endEdit, v3_component_handler, end_edit)                       \
    SLOT(IComponentHandlerVtbl, restartComponent, v3_component_handler, restart_component)     \
    VTABLE(IEditControllerVtbl, v3_edit_controller)                                            \
    SLOT(IEditControllerVtbl, setComponentState, v3_edit_controller, set_component_state)      \
    SLOT(IEditControllerVtbl, setState, v3_edit_controller, set_state)                         \
    SLOT(IEditControllerVtbl, getState, v3_edit_controller, get_state)                         \
    SLOT(IEditControllerVtbl, getParameterCount, v3_edit_controller, get_parameter_count)      \
    SLOT(IEditControllerVtbl, getParameterInfo, v3_edit_controller, get_parameter_info)        \
    SLOT(IEditControllerVtbl, getParamStringByValue, v3_edit_controller,                       \
         get_parameter_string_for_value)                                                       \
    SLOT(IEditControllerVtbl, getParamValueByString, v3_edit_controller,                       \
         get_parameter_value_for_string)                                                       \
    SLOT(IEditControllerVtbl, normalizedParamToPlain, v3_edit_controller,                      \
         normalised_parameter_to_plain)                                                        \
    SLOT(IEditControllerVtbl, plainParamToNormalized, v3_edit_controller,                      \
         plain_parameter_to_normalised)                                                        \
    SLOT(IEditControllerVtbl, getParamNormalized, v3_edit_controller, get_parameter_normalised) \
    SLOT(IEditControllerVtbl, setParamNormalized, v3_edit_controller, set_parameter_normalised) \
    SLOT(IEditControllerVtbl, setComponentHandler, v3_edit_controller, set_component_handler)  \
    SLOT(IEditControllerVtbl, createView, v3_edit_controller, create_view)                     \
    VTABLE(IUnitInfoVtbl, v3_unit_information)                                                 \
    SLOT(IUnitInfoVtbl, getUnitCount, v3_unit_information, get_unit_count)                     \
    SLOT(IUnitInfoVtbl, getUnitInfo, v3_unit_information, get_unit_info)                       \
    SLOT(IUnitInfoVtbl, getProgramListCount, v3_unit_information, get_program_list_count)      \
    SLOT(IUnitInfoVtbl, getProgramListInfo, v3_unit_information, get_program_list_info)        \
    SLOT(IUnitInfoVtbl, getProgramName, v3_unit_information, get_program_name)                 \
    SLOT(IUnitInfoVtbl, getProgramInfo, v3_unit_information, get_program_info)                 \
    SLOT(IUnitInfoVtbl, hasProgramPitchNames, v3_unit_information, has_program_pitch_names)    \
    SLOT(IUnitInfoVtbl, getProgramPitchName, v3_unit_information, get_program_pitch_name)      \
    SLOT(IUnitInfoVtbl, getSelectedUnit, v3_unit_information, get_selected_unit)               \
    SLOT(IUnitInfoVtbl, selectUnit, v3_unit_information, select_unit)                          \
    SLOT(IUnitInfoVtbl, getUnitByBus, v3_unit_information, get_unit_by_bus)                    \
    SLOT(IUnitInfoVtbl, setUnitProgramData, v3_unit_information, set_unit_program_data)        \
    VTABLE(IAttributeListVtbl, v3_attribute_list)                                              \
    SLOT(IAttributeListVtbl, setInt, v3_attribute_list, set_int)                               \
    SLOT(IAttributeListVtbl, getInt, v3_attribute_list, get_int)                               \
    SLOT(IAttributeListVtbl, setFloat, v3_attribute_list, set_float)                           \
    SLOT(IAttributeListVtbl, getFloat, v3_attribute_list, get_float)                           \
    SLOT(IAttributeListVtbl, setString, v3_attribute_list, set_string)                         \
    SLOT(IAttributeListVtbl, getString, v3_attribute_list, get_string)                         \
    SLOT(IAttributeListVtbl, setBinary, v3_attribute_list, set_binary)                         \
    SLOT(IAttributeListVtbl, getBinary, v3_attribute_list, get_binary)                         \
    VTABLE(IMessageVtbl, v3_message)                                                           \
    SLOT(IMessageVtbl, getMessageId, v3_message, get_message_id)                               \
    SLOT(IMessageVtbl, setMessageId, v3_message, set_message_id)                               \
    SLOT(IMessageVtbl, getAttributes, v3_message, get_attributes)                              \
    VTABLE(IConnectionPointVtbl, v3_connection_point)                                          \
    SLOT(IConnectionPointVtbl, connect, v3_connection_point, connect)                          \
    SLOT(IConnectionPointVtbl, disconnect, v3_connection_point, disconnect)                    \
    SLOT(IConnectionPointVtbl, notify, v3_connection_point, notify)                            \
    VTABLE(IHostApplicationVtbl, v3_host_application)                                          \
    SLOT(IHostApplicationVtbl, getName, v3_host_application, get_name)                         \
    SLOT(IHostApplicationVtbl, createInstance, v3_host_application, create_instance)

// ID(ours, reference): an interface's id, 16 bytes.
#define VST3_INTERFACE_IDS(ID)                                                                 \
    ID(FUnknown, v3_funknown_iid)                                                              \
    ID(IPluginBase, v3_plugin_base_iid)                                                        \
    ID(IPluginFactory, v3_plugin_factory_iid)                                                  \
    ID(IPluginFactory2, v3_plugin_factory_2_iid)                                               \
    ID(IPluginFactory3, v3_plugin_factory_3_iid)                                               \
    ID(IBStream, v3_bstream_iid)                                                               \
    ID(IComponent, v3_component_iid)                                                           \
    ID(IParamValueQueue, v3_param_value_queue_iid)                                             \
    ID(IParameterChanges, v3_param_changes_iid)                                                \
    ID(IEventList, v3_event_list_iid)                                                          \
    ID(IAudioProcessor, v3_audio_processor_iid)                                                \
    ID(IProcessContextRequirements, v3_process_context_requirements_iid)                       \
    ID(IComponentHandler, v3_component_handler_iid)                                            \
    ID(IEditController, v3_edit_controller_iid)                                                \
    ID(IUnitInfo, v3_unit_information_iid)                                                     \
    ID(IAttributeList, v3_attribute_list_iid)                                                  \
    ID(IMessage, v3_message_iid)                                                               \
    ID(IConnectionPoint, v3_connection_point_iid)                                              \
    ID(IHostApplication, v3_host_application_iid)

// CONSTANT(ours, reference): a value both sides must agree on. The reference
// headers leave the factory flags and the class cardinality as comments; those
// are pinned by their published values in Vst3LayoutTest.cpp.
#define VST3_CONSTANTS(CONSTANT)                                                               \
    CONSTANT(kNoInterface, V3_NO_INTERFACE)                                                    \
    CONSTANT(kResultOk, V3_OK)                                                                 \
    CONSTANT(kResultTrue, V3_TRUE)                                                             \
    CONSTANT(kResultFalse, V3_FALSE)                                                           \
    CONSTANT(kInvalidArgument, V3_INVALID_ARG)                                                 \
    CONSTANT(kNotImplemented, V3_NOT_IMPLEMENTED)                                              \
    CONSTANT(kInternalError, V3_INTERNAL_ERR)                                                  \
    CONSTANT(kNotInitialized, V3_NOT_INITIALIZED)                                              \
    CONSTANT(kOutOfMemory, V3_NOMEM)                                                           \
    CONSTANT(kAudio, V3_AUDIO)                                                                 \
    CONSTANT(kEvent, V3_EVENT)                                                                 \
    CONSTANT(kInput, V3_INPUT)                                                                 \
    CONSTANT(kOutput, V3_OUTPUT)                                                               \
    CONSTANT(kMain, V3_MAIN)                                                                   \
    CONSTANT(kAux, V3_AUX)                                                                     \
    CONSTANT(kSimple, V3_SIMPLE)                                                               \
    CONSTANT(kAdvanced, V3_ADVANCED)                                                           \
    CONSTANT(kOfflineProcessing, V3_OFFLINE_PROCESSING)                                        \
    CONSTANT(BusInfo::kDefaultActive, V3_DEFAULT_ACTIVE)                                       \
    CONSTANT(BusInfo::kIsControlVoltage, V3_IS_CONTROL_VOLTAGE)                                \
    CONSTANT(kSpeakerL, V3_SPEAKER_L)                                                          \
    CONSTANT(kSpeakerR, V3_SPEAKER_R)                                                          \
    CONSTANT(kRealtime, V3_REALTIME)                                                           \
    CONSTANT(kPrefetch, V3_PREFETCH)                                                           \
    CONSTANT(kOffline, V3_OFFLINE)                                                             \
    CONSTANT(kSample32, V3_SAMPLE_32)                                                          \
    CONSTANT(kSample64, V3_SAMPLE_64)                                                          \
    CONSTANT(PClassInfo2::kDistributable, V3_DISTRIBUTABLE)                                    \
    CONSTANT(PClassInfo2::kSimpleModeSupported, V3_SIMPLE_MODE)                                \
    CONSTANT(IBStream::kIBSeekSet, V3_SEEK_SET)                                                \
    CONSTANT(IBStream::kIBSeekCur, V3_SEEK_CUR)                                                \
    CONSTANT(IBStream::kIBSeekEnd, V3_SEEK_END)                                                \
    CONSTANT(ParameterInfo::kCanAutomate, V3_PARAM_CAN_AUTOMATE)                               \
    CONSTANT(ParameterInfo::kIsReadOnly, V3_PARAM_READ_ONLY)                                   \
    CONSTANT(ParameterInfo::kIsWrapAround, V3_PARAM_WRAP_AROUND)                               \
    CONSTANT(ParameterInfo::kIsList, V3_PARAM_IS_LIST)                                         \
    CONSTANT(ParameterInfo::kIsHidden, V3_PARAM_IS_HIDDEN)                                     \
    CONSTANT(ParameterInfo::kIsProgramChange, V3_PARAM_PROGRAM_CHANGE)                         \
    CONSTANT(ParameterInfo::kIsBypass, V3_PARAM_IS_BYPASS)                                     \
    CONSTANT(kReloadComponent, V3_RESTART_RELOAD_COMPONENT)                                    \
    CONSTANT(kIoChanged, V3_RESTART_IO_CHANGED)                                                \
    CONSTANT(kParamValuesChanged, V3_RESTART_PARAM_VALUES_CHANGED)                             \
    CONSTANT(kLatencyChanged, V3_RESTART_LATENCY_CHANGED)                                      \
    CONSTANT(kParamTitlesChanged, V3_RESTART_PARAM_TITLES_CHANGED)                             \
    CONSTANT(kMidiCCAssignmentChanged, V3_RESTART_MIDI_CC_ASSIGNMENT_CHANGED)                  \
    CONSTANT(kNoteExpressionChanged, V3_RESTART_NOTE_EXPRESSION_CHANGED)                       \
    CONSTANT(kIoTitlesChanged, V3_RESTART_IO_TITLES_CHANGED)                                   \
    CONSTANT(kPrefetchableSupportChanged, V3_RESTART_PREFETCHABLE_SUPPORT_CHANGED)             \
    CONSTANT(kRoutingInfoChanged, V3_RESTART_ROUTING_INFO_CHANGED)                             \
    CONSTANT(ProcessContext::kPlaying, V3_PROCESS_CTX_PLAYING)                                 \
    CONSTANT(ProcessContext::kCycleActive, V3_PROCESS_CTX_CYCLE_ACTIVE)                        \
    CONSTANT(ProcessContext::kRecording, V3_PROCESS_CTX_RECORDING)                             \
    CONSTANT(ProcessContext::kSystemTimeValid, V3_PROCESS_CTX_SYSTEM_TIME_VALID)               \
    CONSTANT(ProcessContext::kProjectTimeMusicValid, V3_PROCESS_CTX_PROJECT_TIME_VALID)        \
    CONSTANT(ProcessContext::kTempoValid, V3_PROCESS_CTX_TEMPO_VALID)                          \
    CONSTANT(ProcessContext::kBarPositionValid, V3_PROCESS_CTX_BAR_POSITION_VALID)             \
    CONSTANT(ProcessContext::kCycleValid, V3_PROCESS_CTX_CYCLE_VALID)                          \
    CONSTANT(ProcessContext::kTimeSigValid, V3_PROCESS_CTX_TIME_SIG_VALID)                     \
    CONSTANT(ProcessContext::kSmpteValid, V3_PROCESS_CTX_SMPTE_VALID)                          \
    CONSTANT(ProcessContext::kClockValid, V3_PROCESS_CTX_NEXT_CLOCK_VALID)                     \
    CONSTANT(ProcessContext::kContTimeValid, V3_PROCESS_CTX_CONT_TIME_VALID)                   \
    CONSTANT(ProcessContext::kChordValid, V3_PROCESS_CTX_CHORD_VALID)                          \
    CONSTANT(IProcessContextRequirements::kNeedSystemTime, V3_PROCESS_CTX_NEED_SYSTEM_TIME)    \
    CONSTANT(IProcessContextRequirements::kNeedContinuousTimeSamples,                          \
             V3_PROCESS_CTX_NEED_CONTINUOUS_TIME)                                              \
    CONSTANT(IProcessContextRequirements::kNeedProjectTimeMusic, V3_PROCESS_CTX_NEED_PROJECT_TIME) \
    CONSTANT(IProcessContextRequirements::kNeedBarPositionMusic, V3_PROCESS_CTX_NEED_BAR_POSITION) \
    CONSTANT(IProcessContextRequirements::kNeedCycleMusic, V3_PROCESS_CTX_NEED_CYCLE)          \
    CONSTANT(IProcessContextRequirements::kNeedSamplesToNextClock, V3_PROCESS_CTX_NEED_NEXT_CLOCK) \
    CONSTANT(IProcessContextRequirements::kNeedTempo, V3_PROCESS_CTX_NEED_TEMPO)               \
    CONSTANT(IProcessContextRequirements::kNeedTimeSignature, V3_PROCESS_CTX_NEED_TIME_SIG)    \
    CONSTANT(IProcessContextRequirements::kNeedChord, V3_PROCESS_CTX_NEED_CHORD)               \
    CONSTANT(IProcessContextRequirements::kNeedFrameRate, V3_PROCESS_CTX_NEED_FRAME_RATE)      \
    CONSTANT(IProcessContextRequirements::kNeedTransportState, V3_PROCESS_CTX_NEED_TRANSPORT_STATE)
// clang-format on

namespace vst3test {

// One size (field empty) or one field or slot offset, in bytes.
struct LayoutEntry {
    const char* record;
    const char* field;
    size_t bytes;
};

struct IdEntry {
    const char* interface;
    std::array<uint8_t, 16> bytes;
};

inline std::array<uint8_t, 16> idBytes(const uint8_t* id) {
    std::array<uint8_t, 16> bytes;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = id[i];
    return bytes;
}

struct ConstantEntry {
    const char* name;
    int64_t value;
};

// Each list in the order of the macros above. The reference ones are empty
// when the reference headers were not found at build time.
struct Declarations {
    std::vector<LayoutEntry> records;
    std::vector<LayoutEntry> vtables;
    std::vector<IdEntry> ids;
    std::vector<ConstantEntry> constants;
};

Declarations ourDeclarations();
Declarations referenceDeclarations();

}  // namespace vst3test
