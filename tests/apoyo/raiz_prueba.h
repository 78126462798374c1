#pragma once

#include <QLockFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace nuvra::pruebas {

// La carpeta de un programa de prueba, donde va todo lo que escribe: se borra al salir y lleva
// un candado que el programa tiene mientras corre. Un programa que no llegó a borrarla (lo cortó
// el plazo de ctest, lo mataron con kill -9, cayó) deja el candado sin dueño, y el siguiente
// programa que arranca la borra (borrarRaicesHuerfanas).
class RaizPrueba {
public:
    // En `base`, con el nombre "nuvra-XXXXXX".
    explicit RaizPrueba(const QString& base);
    bool valida() const { return candado_ != nullptr; }
    QString ruta() const { return carpeta_.path(); }

private:
    QTemporaryDir carpeta_;
    // Se suelta antes de borrar la carpeta.
    std::unique_ptr<QLockFile> candado_;
};

// El candado de la carpeta `raiz` de un programa de prueba.
QString candadoDeRaiz(const QString& raiz);

// Borra de `base` las carpetas de programas de prueba que ya no corren: las de este usuario
// cuyo candado quedó sin dueño y las sin candado que llevan más de una hora sin cambios (de una
// versión anterior, o de un programa que no pudo escribir su candado). Las de un programa vivo,
// las de otro usuario y los enlaces no se tocan. Da cuántas borró.
int borrarRaicesHuerfanas(const QString& base);

} // namespace nuvra::pruebas
