#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QHBoxLayout;

namespace nuvra {

class FilaAjustable;
class IndicadorCircular;

// El bloque «Facturación SAT» del detalle del artículo: las tres claves como chips
// copiables; la clave que el catálogo ya no tiene se marca « (no vigente)».
class ArticuloSatEtiquetasDetalle : public QWidget {
    Q_OBJECT
public:
    ArticuloSatEtiquetasDetalle(const QString& claveProdServ, const QString& claveUnidad,
                                const QString& objetoImp, QWidget* parent = nullptr);

    void setClaves(const QString& claveProdServ, const QString& claveUnidad, const QString& objetoImp);

    QString textoProdServ() const { return textoProdServ_; }
    QString textoUnidad() const { return textoUnidad_; }
    bool cargando() const { return cargando_; }

private:
    void resolver_();
    void dibujar_();
    [[nodiscard]] QCoro::Task<> resolverTarea_(QString prodServ, QString unidad, quint64 vuelta);

    QString prodServ_;
    QString unidad_;
    QString objetoImp_;
    QString textoProdServ_;
    QString textoUnidad_;
    bool cargando_ = true;
    quint64 vuelta_ = 0;
    IndicadorCircular* giro_ = nullptr;
    QWidget* chips_ = nullptr;
    FilaAjustable* filaChips_ = nullptr;
};

} // namespace nuvra
