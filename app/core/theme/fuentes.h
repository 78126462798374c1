#pragma once

#include <QFont>
#include <QString>
#include <functional>

namespace nuvra {

// Adelanta, en otro hilo, lo que la base de fuentes del sistema lee la primera vez que se
// llena (en Linux, fontconfig lee decenas de archivos de configuración y sus cachés: unos
// 7 ms). Se llama al principio del programa, antes de crear la aplicación; el primer uso de
// la base de fuentes espera a que termine. Sin fontconfig no hace nada.
void prepararFuentesEnSegundoPlano();

// Ya creada la aplicación gráfica: el mismo hilo, al terminar con fontconfig, llena la base de
// fuentes y registra las del programa (lo que haría cargarFuentes), y el primer uso de las
// fuentes espera a que termine en lugar de hacerlo él. Sin el hilo en marcha no hace nada.
void registrarFuentesEnSegundoPlano();

// Deja algo para el hilo de las fuentes, que lo corre al terminar de registrarlas, con las
// familias que quedaron (texto e iconos), mientras este hilo sigue. Falso, y no corre nunca,
// si no hay tal hilo o ya terminó: es solo para adelantar trabajo (pintar en una imagen lo que
// la primera pantalla va a mostrar) y quien lo pide lo hace él mismo si hace falta.
bool trasRegistrarFuentes(std::function<void(const QString& texto, const QString& iconos)> tarea);

// Antes de destruir la aplicación: el hilo de las fuentes termina, con lo que se le dejó.
void terminarFuentesEnSegundoPlano();

// Registra en QFontDatabase las fuentes que el programa lleva en sus recursos (Roboto
// normal, media y negrita, y los iconos Material). Se puede llamar varias veces: solo la
// primera carga. Devuelve si las cuatro quedaron registradas.
bool cargarFuentes();

// Registra una fuente de los recursos del programa; devuelve su id en QFontDatabase, o -1.
// Los recursos de fuentes van sin comprimir: sus bytes viven lo que el programa y la base
// de fuentes los usa en su lugar. Registrada por nombre de recurso, Qt copiaría el archivo
// entero al registrarla y otra vez cada vez que abre la fuente en un tamaño nuevo.
int agregarFuenteDeRecurso(const QString& ruta);

// Familia del texto de la interfaz ("Roboto").
QString familiaTexto();

// La letra del texto del programa (Roboto), en el tamaño por omisión de Qt. Lo que se
// dibuja a una medida fija (etiquetas, imágenes, insignias) parte de ella y no de la fuente
// de la aplicación, que antes de aplicar el tema es la que el sistema tenga.
QFont fuenteTexto();

// Familia de la fuente de iconos ("Material Icons").
QString familiaIconos();

// Familia de ancho fijo que el programa lleva en sus recursos ("Liberation Mono", normal y
// negrita): las cifras, "$", "," y "." miden lo mismo en cualquier equipo, sin depender de
// qué letra monoespaciada tenga instalada el sistema. Se registra al primer uso.
QString familiaMonoespaciada();

} // namespace nuvra
