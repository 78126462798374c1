#pragma once

// Registro de clases de prueba: cada ejecutable de prueba junta las clases de su carpeta
// y el main de apoyo las corre todas. Uso, al final del .cpp de la prueba:
//     NUVRA_PRUEBA(PruebaRegistro)
// Con un argumento que sea el nombre de una clase, solo corre esa (el resto de
// argumentos pasa a Qt Test: nombres de funciones, -v2…).

#include <QObject>
// QCOMPARE tiene una sobrecarga para qfloat16; sin el tipo completo, comparar un valor que se
// convierte a cualquier tipo (Json) no compila.
#include <QFloat16>
#include <functional>
#include <memory>

namespace nuvra::pruebas {

using FabricaPrueba = std::function<std::unique_ptr<QObject>()>;
int registrarPrueba(const char* nombre, FabricaPrueba fabrica);

} // namespace nuvra::pruebas

#define NUVRA_PRUEBA(Clase)                                                                                  \
    static const int nuvra_prueba_registrada_##Clase =                                                       \
        ::nuvra::pruebas::registrarPrueba(#Clase, [] { return std::unique_ptr<QObject>(new Clase); });
