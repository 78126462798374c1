#pragma once

// Cómo llegan al disco las preferencias en archivo (AlmacenPreferenciasArchivo): se leen una
// vez y viven en memoria, así leer y escribir no tocan el disco. Los cambios se juntan y un
// hilo propio reescribe el archivo entero de un golpe (QSaveFile) a lo más
// `esperaGuardadoPreferenciasMs` después del primer cambio aún no guardado. Los objetos de un
// mismo archivo comparten valores y guardado; al destruirse el último se guarda lo pendiente.
// Un guardado fallido no hace fallar las escrituras que siguen: se avisa una vez y el
// siguiente cambio lo vuelve a intentar.
namespace nuvra {

inline constexpr int esperaGuardadoPreferenciasMs = 300;

// Lleva al disco lo que los archivos de preferencias abiertos aún no guardaron y espera a que
// quede; falso si algún guardado falló. Lo llama la salida del programa.
bool guardarPreferenciasPendientes();

} // namespace nuvra
