// The keys of the dictionaries that the storage session's XML-RPC calls take and answer.
#pragma once

namespace orvane {

/// The two texts of a PIN record: the PIN, and the mail address through which it publishes.
inline constexpr char kQVMobilePublishPin[] = "pin";
inline constexpr char kQVMobilePublishAddress[] = "emailAddress";

/// The keys of a resource's processing instructions. Each holds an array of instructions.
inline constexpr char kQVPreprocessingInstructions[] = "preprocessingInstructions";
inline constexpr char kQVPostprocessingInstructions[] = "postprocessingInstructions";

/// What an instruction does: one of the three words that follow, or an action as the service names it.
inline constexpr char kQVInstructionType[] = "instructionType";
inline constexpr char kQVMoveInstruction[] = "move";
inline constexpr char kQVCopyInstruction[] = "copy";
inline constexpr char kQVDeleteInstruction[] = "delete";

/// The paths of an instruction or a redirect. `kQVResourcePath` is the target of an instruction without a destination.
inline constexpr char kQVSourcePath[] = "sourcePath";
inline constexpr char kQVDestinationPath[] = "destinationPath";
inline constexpr char kQVResourcePath[] = "resourcePath";

/// The members of the struct with which the storage host answers a call. The code is 0, or absent, for a success.
inline constexpr char kQVXMLRPCErrorCode[] = "kQVErrorCode";
inline constexpr char kQVXMLRPCResult[] = "kQVResult";

}  // namespace orvane
