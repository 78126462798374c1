#pragma once

#include "models/articulo_lista_item.h"
#include "models/venta_documento.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class DialogoTarjeta;

// Los cuatro diálogos que cambian un renglón solo para este documento: su cantidad, su
// costo unitario, el nombre que sale en el PDF o el ticket y la foto de la cotización.
// Cada uno recibe el renglón y a quién darle la copia cambiada; al aplicarla se cierra.
// Nunca tocan la lista de renglones: eso lo hace quien los abre. "Cancelar" (o cerrarlo)
// no llama a nada.
class VentaLineaEditores {
public:
    VentaLineaEditores() = delete;

    using AplicarLinea = std::function<void(const VentaLinea&)>;

    static constexpr int largoMaximoTexto = 600;

    // Una cantidad nueva no toca los componentes de un kit.
    static QCoro::Task<> mostrarEditorCantidad(AplicarLinea aplicar, VentaLinea linea,
                                               QWidget* contexto = nullptr);
    static QCoro::Task<> mostrarEditorCosto(AplicarLinea aplicar, VentaLinea linea,
                                            std::optional<double> precioCatalogo,
                                            QWidget* contexto = nullptr);
    static QCoro::Task<> mostrarEditorTexto(AplicarLinea aplicar, VentaLinea linea,
                                            QWidget* contexto = nullptr);
    // Sin fotos que ofrecer avisa y no abre nada.
    static QCoro::Task<> mostrarSelectorImagen(AplicarLinea aplicar,
                                               std::optional<ArticuloListaItem> articulo, VentaLinea linea,
                                               QWidget* contexto = nullptr);

    // Los diálogos ya armados, sin mostrar (también para la galería de capturas).
    static DialogoTarjeta* crearEditorCantidad(QWidget* ventana, const VentaLinea& linea,
                                               AplicarLinea aplicar);
    static DialogoTarjeta* crearEditorCosto(QWidget* ventana, const VentaLinea& linea,
                                            std::optional<double> precioCatalogo, AplicarLinea aplicar);
    static DialogoTarjeta* crearEditorTexto(QWidget* ventana, const VentaLinea& linea, AplicarLinea aplicar);
    static DialogoTarjeta* crearSelectorImagen(QWidget* ventana, const QStringList& candidatos,
                                               const VentaLinea& linea, AplicarLinea aplicar);

    // Las fotos que se ofrecen: la del renglón primero (si no está ya en la galería del
    // artículo), luego la galería, sin repetir.
    static QStringList candidatosImagen(const std::optional<ArticuloListaItem>& articulo,
                                        const VentaLinea& linea);
    // Una cantidad tecleada, leída como todas las del programa ("12,500" es 12500; "1,5" es 1.5).
    static std::optional<double> leerCantidad(const QString& texto);
    // Un costo tecleado se lee como cualquier monto: "1,500" son 1500 y "12,50" son 12.5.
    static std::optional<double> leerCosto(const QString& texto);
};

} // namespace nuvra
