#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "models/articulo_lista_item.h"

#include <QProperty>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiAlmacenService;

// Sube o baja la existencia de un artículo con un motivo. El guardado pasa por la cola sin
// conexión: sin red queda pendiente y cuenta como hecho. La lista de esta visita se olvida
// al salir de la pantalla.
class AjusteStockController : public Controlador {
    Q_OBJECT
public:
    AjusteStockController();
    ~AjusteStockController() override;

    QProperty<std::optional<ArticuloListaItem>> articulo;
    QProperty<std::optional<double>> stockActual;
    QProperty<bool> esSalida{true};
    QProperty<QString> motivo{QStringLiteral("MERMA")};
    QProperty<QString> cantidad{QStringLiteral("1")};
    QProperty<QString> nota;
    QProperty<bool> guardando{false};
    // La más nueva primero.
    QProperty<QStringList> ajustesSesion;

    static QStringList motivosSalida();
    static QStringList motivosEntrada();
    // Los del sentido actual.
    QStringList motivos() const;

    QCoro::Task<> elegirArticulo(QWidget* context);
    void ponerArticulo(const ArticuloListaItem& elegido);
    void cambiarSentido(bool salida);
    QCoro::Task<> guardar();
    void verKardex();
    void regresar();

    // El selector de artículo; las pruebas lo cambian.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QWidget*, QString)> elegir;
    // La pregunta antes de una salida que deja la existencia bajo cero, con su mensaje; true
    // registra la salida (hay negocios que venden antes de recibir).
    std::function<QCoro::Task<bool>(QString)> confirmarSalidaBajoCero;

private:
    ApiAlmacenService& api_;
    // Las claves de los ajustes cuyo envío quedó sin respuesta: el mismo ajuste otra vez lleva
    // la misma y el servidor no mueve el stock dos veces.
    ClavesEnDuda claves_ = ClavesEnDuda::deSesion(QStringLiteral("ajuste-stock"));
};

} // namespace nuvra
