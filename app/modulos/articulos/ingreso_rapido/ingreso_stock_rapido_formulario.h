#pragma once

#include "models/articulo_lista_item.h"
#include "models/articulo_relacion_agrupada.h"
#include "models/imagen_articulo.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace nuvra {

enum class ModoInventarioIngresoRapido {
    // Recibir una cantidad (el modo con que abre la entrada rápida).
    ingresarCantidad,
    // Dejar la existencia en un total contado.
    ajustarStock,
};

// Lo que capturó la entrada rápida de un artículo. Es un valor: se arma una vez por intento
// de guardar y las fotos subidas o la descripción procesada dan copias nuevas. Quien guarda
// y la pantalla aplican las mismas reglas de abajo, así que deben vivir aquí y solo aquí.
struct IngresoStockRapidoFormulario {
    QString sku;
    QString skuProveedor;
    QString codigoBarras;
    QString claveProdServ;
    QString claveUnidad = QStringLiteral("H87");
    QString objetoImp = QStringLiteral("02");
    QString nombre;
    QString descripcionHtml;
    QString notasInternas;
    // Ausente: el usuario no puede ver el link y el guardado queda como estaba.
    std::optional<QString> urlWeb{};
    qint64 idDepartamento = 0;
    std::optional<qint64> idCategoriaArticulo{};
    double precioVenta = 0;
    double precioCompra = 0;
    bool excluirMasVendidos = false;
    // Ausente: la ubicación nunca se conoció en la entrada; ni se compara ni se manda.
    std::optional<QString> ubicacion{};
    ModoInventarioIngresoRapido modo = ModoInventarioIngresoRapido::ingresarCantidad;
    double cantidadIngreso = 0;
    std::optional<double> stockObjetivo{};
    double stockMinimo = 0;
    qint64 idProveedor = 0;
    QList<qint64> idsEtiquetas{};
    std::optional<qint64> idRecursoImagen{};
    std::optional<QString> imagenUrl{};
    std::optional<qint64> idRecursoImagen2{};
    std::optional<QString> imagenUrl2{};
    std::optional<qint64> idRecursoImagen3{};
    std::optional<QString> imagenUrl3{};
    // Solo cuando el usuario cambió las fotos; entonces sustituye todas las del artículo.
    std::optional<QList<ImagenArticulo>> imagenes{};
    QList<qint64> idsRelacionados{};
    QList<qint64> idsRelacionadosOriginales{};
    QList<ArticuloRelacionAgrupada> relaciones{};
    QList<ArticuloRelacionAgrupada> relacionesOriginales{};

    IngresoStockRapidoFormulario copiarConDescripcion(const QString& descripcion) const;
    IngresoStockRapidoFormulario
    copiarConImagenes(const std::array<std::optional<qint64>, 3>& idsRecurso,
                      const std::array<std::optional<QString>, 3>& urls,
                      std::optional<QList<ImagenArticulo>> imagenes = std::nullopt) const;
    IngresoStockRapidoFormulario copiarConListaImagenes(const QList<ImagenArticulo>& lista) const;

    // Lo que entra como mercancía. Al ajustar, una existencia negativa cuenta como 0: lo que
    // el objetivo pasa de la existencia se recibe y el resto es corrección.
    double cantidadEntrada(double stockActual) const;
    // Lo que se corrige sin recibir mercancía (0 al recibir).
    double deltaAjusteCorreccion(double stockActual) const;
    bool requiereProveedor(double stockActual) const;
    bool tieneAlgoQueGuardar(bool datosOFotosCambiaron, double stockActual) const;
    bool relacionadosCambiaron() const;
    bool datosArticuloCambiaron(const ArticuloListaItem& articulo) const;
};

// Lo que devuelve la entrada rápida al guardar: el artículo contra el que se capturó (el
// registro completo que se leyó del servidor al abrir) y el formulario.
struct IngresoStockRapidoConfirmacion {
    ArticuloListaItem articulo;
    IngresoStockRapidoFormulario formulario;
};

} // namespace nuvra
