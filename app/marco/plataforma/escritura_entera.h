#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace nuvra {

// Por qué un archivo no se pudo reemplazar: el texto del sistema y si fue falta de espacio.
struct FalloEscrituraArchivo {
    QString causa;
    bool discoLleno = false;
};

// Si el programa puede escribir en `ruta` sin tocar lo que no es suyo: no hay nada ahí, o hay un
// archivo normal del usuario. Un enlace simbólico (aunque apunte a un archivo propio), un
// dispositivo, una carpeta o un archivo de otro usuario se rechazan, con la causa en español.
// No sigue enlaces ni abre el archivo.
std::optional<FalloEscrituraArchivo> revisarArchivoPropio(const QString& ruta);

// Lee entero un archivo que revisarArchivoPropio acepta, sin seguir un enlace aunque aparezca
// entre la revisión y la lectura. nullopt si no es propio, no existe o no se pudo leer.
std::optional<QByteArray> leerArchivoPropio(const QString& ruta);

// Pone en la hora de ahora la de modificación de un archivo que revisarArchivoPropio acepta,
// sin seguir enlaces (la de otro archivo no se toca nunca). false si no se pudo.
bool tocarArchivoPropio(const QString& ruta);

// Reemplaza el archivo de `ruta` por `bytes`, entero o nada: escribe en un archivo aparte de
// la misma carpeta, comprueba que quedó todo y solo entonces lo pone en lugar del viejo. Con
// el disco lleno o sin permiso el archivo anterior queda tal cual. Lo que revisarArchivoPropio
// rechaza no se escribe ni se reemplaza (se mira al empezar y justo antes de ponerlo en su
// lugar). nullopt si quedó escrito, y entonces está en el disco: los datos y su nombre en la
// carpeta, así un corte de luz no devuelve el archivo de antes.
std::optional<FalloEscrituraArchivo> reemplazarArchivoEntero(const QString& ruta, const QByteArray& bytes);

// Si en la carpeta cabe un archivo pequeño: la crea si falta, escribe uno de prueba sin
// forzarlo al disco y lo borra. nullopt si se pudo.
std::optional<FalloEscrituraArchivo> probarEscrituraEnCarpeta(const QString& carpeta);

// Para las pruebas: mientras vive, cada reemplazo (y cada prueba de carpeta) tiene solo `libres` bytes de disco y lo que
// pase de ahí falla como en un disco lleno (una escritura corta y luego un error).
class EspacioDiscoDePrueba {
public:
    explicit EspacioDiscoDePrueba(qint64 libres);
    ~EspacioDiscoDePrueba();
    EspacioDiscoDePrueba(const EspacioDiscoDePrueba&) = delete;
    EspacioDiscoDePrueba& operator=(const EspacioDiscoDePrueba&) = delete;

private:
    qint64 anterior_;
};

} // namespace nuvra
