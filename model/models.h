// The radio model table: family, adaptor, system type and band of each model, and the
// recognition of a model from an image.
#pragma once

#include <string>

#include "model/model_table.h"

int FamilyOf(int model);
int BandOf(int model);  // family 1: 1, 2 or 3; 0 otherwise
// Apply the mappings to Program.ModelNumber.
void MapFamily();
void MapAdaptor();  // ends by calling MapSystemType
void MapSystemType();
// The model recognised in image buffer b (0 when none), and its name.
int IdentifyModel(int buffer, std::string& name);
// The model `name` names (trimmed, case ignored): its position in the choice list's RadioModels
// (whole items compared), else a model the list does not name by its row's name; 0 when none.
int ModelNamed(const std::string& name);
// The first 13 characters of RadioModels item `model`.
std::string ModelNameOf(int model);
// Makes `model` the program's model: its number, its family, its name from the model table and,
// from the model table too, its adaptor and system type, unless the radio link has just found
// them out (a radio recognised on the line keeps the adaptor and system type it answered with).
enum class LinkSettings { FromModel, AsFound };
void SelectModel(int model, LinkSettings settings = LinkSettings::FromModel);
// The one writer of Program.ModelName: its first 13 characters.
void NameModel(const std::string& name);
// The nominal output power of a model at its low and high setting, in tenths of a watt; false
// for a number that is no model.
bool ModelPower(int model, int& lowTenths, int& highTenths);
