#pragma once

#include "models/articulo_lista_item.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class DialogoTarjeta;

// El selector de artículo de las operaciones del almacén: busca por nombre, SKU o código
// mientras se escribe, o escanea; un escaneo sin duda cierra solo. Nunca ofrece servicios.
// Da el artículo elegido, o nada al cancelar o tocar fuera.
QCoro::Task<std::optional<ArticuloListaItem>> elegirArticuloAlmacen(QWidget* context, QString titulo);

// El diálogo ya armado, sin abrir. La primera búsqueda sale al mostrarlo; la galería de
// pantallas lo arma sin ella y le pone renglones de muestra.
DialogoTarjeta* crearSelectorArticuloAlmacen(QWidget* ventana, const QString& titulo, bool buscarAlAbrir = true);

} // namespace nuvra
