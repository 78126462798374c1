#pragma once

#include "marco/http/error_http.h"

#include <QString>
#include <exception>
#include <optional>

namespace nuvra {

class OfflineDb;

// Antes de abrir la base local, solo mientras el proceso no tiene conexión a ella (cerrar
// cualquier descriptor del archivo suelta los candados POSIX que SQLite tiene sobre él, y otro
// proceso borraría entonces el -wal vivo): la carpeta admite escritura, la base y sus diarios
// son archivos normales del usuario (no enlaces), y el archivo, si lo hay, es una base de
// SQLite entera, de una versión del esquema que este programa conoce. Uno dañado o más nuevo
// se aparta con la fecha en el nombre, junto con su diario, y nunca se borra: así la base se
// empieza de nuevo y lo que no había subido queda en ese archivo. Un -wal que no es de la base
// se aparta solo él, sin aplicarse. También que la unidad de la carpeta dé a SQLite candados de
// archivo y memoria compartida (una de red o de FUSE puede no darlos): si no, lanza
// ErrorUnidadOffline sin esperar a nadie. Devuelve lo que hay que contarle al usuario cuando se
// apartó algo; lanza ErrorEstadoOffline, con la causa, si la base no puede abrirse ahí.
// `esperaOcupadaMs`: cuánto se espera a otro programa que tenga la base ocupada.
std::optional<QString> revisarArchivoBaseOffline(const QString& ruta, int esperaOcupadaMs = 5000);

// Tras la migración: vuelve a crear las tablas, columnas e índices del esquema que falten
// (una tabla borrada a mano, una copia a medias). Lo que debe haber sale de crear la base
// desde cero en memoria con los mismos pasos, así un paso nuevo queda revisado solo.
void completarEsquemaOffline(OfflineDb& db);

// El aviso del arranque cuando la base local quedó cerrada por `causa`.
QString textoBaseOfflineApagada(const QString& causa);
// Cuenta una vez, con el aviso del kit, lo que pasó al abrir la base local.
void avisarBaseOffline(const QString& titulo, const QString& texto);

// La causa de una escritura sin conexión fallida, para "No se pudo guardar sin conexión: …":
// la de la base cerrada o, en una abierta, la de SQLite dicha en español cuando se reconoce.
QString causaFalloOffline(std::exception_ptr error);
// La de un error de la capa offline, sin mirar la base registrada: un fallo de SQLite dicho en
// español (disco lleno, otro programa la tiene ocupada, la carpeta no se abre, base dañada…),
// con el texto técnico a la consola. Es el único lugar donde un fallo de la base local se
// vuelve texto para el usuario. Otro error, con su propio texto.
QString causaLegibleOffline(std::exception_ptr error);
// Si el error es de la base local (ErrorSqlOffline o ErrorEstadoOffline).
bool esErrorOffline(std::exception_ptr error);
// "No se pudo guardar sin conexión: <causa>."
QString textoGuardadoOfflineFallido(const QString& causa);
// La falla `red` (sin red, o la de una escritura que ni salió) con ese texto y por causa un
// ErrorGuardadoOffline, así se lee por qué no quedó en el equipo y no el aviso de red.
// Conserva el tipo: tras una falla de conexión la escritura pudo llegar al servidor.
ErrorHttp errorGuardadoOfflineFallido(const ErrorHttp& red, std::exception_ptr local);

} // namespace nuvra
